// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's controls and their events: the fields hand every change
// to the core's handlers, the results and the preview show what a handler
// left, the error box and the About window keep the desktop's focus rules.
import { $, api, core, field, fieldNames, labelNames, setText } from "./core.js";
import { showWords } from "./words.js";
import { keepDesignInAddress } from "./address.js";
import { languageShown, resultsShown } from "./speech.js";

// --- showing what a handler left -----------------------------------------

// Every result box the build wrote, with the core's index of the label it
// shows (a row may show a result another box shows too).
let resultBoxes = null;
const boxesWithResults = () => {
  resultBoxes ??= [...document.querySelectorAll("[data-result]")]
    .map((box) => [box, labelNames.indexOf(box.dataset.result)]);
  return resultBoxes;
};

function showResults() {
  for (const [box, label] of boxesWithResults()) setText(box, api.labelText(label));
  setText($("Lab_fname"), api.fileNameLabel());
  // The core's pixels go to the canvas as they lie in its memory, copied
  // once; a fresh view each time, as the memory may have grown.
  const canvas = $("Image2");
  const pixels = new Uint8ClampedArray(core.HEAPU8.buffer, api.previewRgba(),
    canvas.width * canvas.height * 4);
  canvas.getContext("2d").putImageData(new ImageData(pixels, canvas.width), 0, 0);
  resultsShown();
}

// The core reads and sets the fields' texts through these.
export const fieldText = (index) => field(index).value;
export function setFieldText(index, text) {
  field(index).value = text;
}

// Every handler ends here: results, and the error box when it failed.
export function finish(failed) {
  showResults();
  keepDesignInAddress();
  if (failed) showError(api.errorText());
}

export function showError(text) {
  const box = $("errorBox");
  $("errorText").textContent = text;
  if (!box.open) {
    rememberErrorOrigin();
    box.showModal();
  }
  $("errorOk").focus();
}

export const start = () => finish(api.start());
export const fieldChanged = () => finish(api.fieldChanged());

// The captions, and every other word of the page, in `language`.
export function setCaptions(language) {
  showWords((key) => api.word(key, language));
  languageShown(language);
}

// --- focus: as the desktop gives it ----------------------------------------

// A field entered by Tab or Shift+Tab gets its whole text selected; one
// entered by a click, or given the focus back by the error box or the
// About window, keeps its caret, so what the user types goes on.
let tabbing = false;
// The main window's control that had the focus last.
let lastMainFocus = null;
export const lastFocusInMainWindow = () => lastMainFocus;

function wireFocus() {
  document.addEventListener("keydown", (event) => { tabbing = event.key === "Tab"; }, true);
  document.addEventListener("keyup", () => { tabbing = false; }, true);
  document.addEventListener("pointerdown", () => { tabbing = false; }, true);
  fieldNames.forEach((name) => {
    const input = field(name);
    input.addEventListener("focus", () => {
      if (tabbing) input.select();
    });
  });
  $("client").addEventListener("focusin", (event) => { lastMainFocus = event.target; });
}

// --- the error box: it keeps the keyboard while open and gives the focus
// back to where it came from, caret and selection as they were.

let errorOrigin = null;

function rememberErrorOrigin() {
  const element = document.activeElement;
  errorOrigin = element && element !== document.body ? { element } : null;
  if (errorOrigin && typeof element.selectionStart === "number") {
    errorOrigin.selection = [element.selectionStart, element.selectionEnd,
      element.selectionDirection];
  }
}

function closeErrorBox() {
  const box = $("errorBox");
  if (!box.open) return;
  box.close();
  const origin = errorOrigin;
  errorOrigin = null;
  if (!origin || !origin.element.isConnected) return;
  origin.element.focus();
  if (origin.selection) origin.element.setSelectionRange(...origin.selection);
}

function wireErrorBox() {
  $("errorOk").addEventListener("click", closeErrorBox);
  // Escape by the browser's own way of cancelling a modal dialog.
  $("errorBox").addEventListener("cancel", (event) => {
    event.preventDefault();
    closeErrorBox();
  });
  // Enter, Space and Escape close it wherever the focus is; the key goes
  // no further, so it cannot type into the field that gets the focus back.
  document.addEventListener("keydown", (event) => {
    if (!$("errorBox").open || !["Enter", " ", "Escape"].includes(event.key)) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    closeErrorBox();
  }, true);
  // A click beside its button leaves the focus on the button.
  document.addEventListener("mousedown", (event) => {
    if ($("errorBox").open && event.target !== $("errorOk")) event.preventDefault();
  }, true);
}

// --- the About window and the activation rule ------------------------------

let lastWindow = null; // the program's window that last held the focus

// The main window's activation handler runs when the focus comes back to
// it from the About window.
function mainWindowEntered() {
  if (lastWindow === "about") {
    lastWindow = "main";
    $("Form2").classList.add("behind");
    start();
  }
  lastWindow = "main";
}

function aboutWindowEntered() {
  lastWindow = "about";
  $("Form2").classList.remove("behind");
}

export function showAbout() {
  $("Form2").hidden = false;
  aboutWindowEntered();
  // The About window's button, as the desktop focuses it.
  $("Form2").querySelector(".aboutclient button").focus();
}

export function hideAbout() {
  $("Form2").hidden = true;
  mainWindowEntered();
  // The main window's control that had the focus last gets it back, as it was.
  (lastMainFocus || field(0)).focus();
}

// --- tab order: the page's, which the build checked against the layout
// table, and round again; the menu bar is reached by F10 or Alt.

// The main window's tab stops in their order.
export const tabStops = () => [...document.querySelectorAll("#client [tabindex]")]
  .filter((element) => element.tabIndex === 0);

function wireTabOrder() {
  const order = tabStops();
  document.querySelectorAll("#MainMenu1 button").forEach((button) => { button.tabIndex = -1; });
  const first = order[0];
  const last = order[order.length - 1];
  last.addEventListener("keydown", (event) => {
    if (event.key === "Tab" && !event.shiftKey) {
      event.preventDefault();
      first.focus();
    }
  });
  first.addEventListener("keydown", (event) => {
    if (event.key === "Tab" && event.shiftKey) {
      event.preventDefault();
      last.focus();
    }
  });
}

// --- start -------------------------------------------------------------------

// The start texts (or a link's), then the events; the window's activation
// runs the first recalculation with the focus on the first field.
export function wireControls() {
  fieldNames.forEach((name) => field(name).addEventListener("input", fieldChanged));
  wireFocus();
  wireErrorBox();
  wireTabOrder();
  // Which of the program's windows the user works in; the error box and
  // the browser's own dialogs are none of them.
  $("Form1").addEventListener("pointerdown", mainWindowEntered, true);
  $("Form1").addEventListener("focusin", mainWindowEntered, true);
  $("Form2").addEventListener("pointerdown", aboutWindowEntered, true);
  $("Form2").addEventListener("focusin", aboutWindowEntered, true);
}

export function startWindow() {
  const first = field(0);
  first.focus();
  first.select();
  lastWindow = "main";
  start();
}
