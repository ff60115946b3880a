// SPDX-License-Identifier: GPL-3.0-or-later
// The page side of the main window: it owns the controls, hands every event
// to the core's handlers and shows what they leave behind.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);

  let core = null;
  let api = null;
  let fileFilter = null;
  let fieldNames = [];
  let labelNames = [];
  // The labels of the captions the language buttons set, in the order they
  // set them; "" stands for the window title.
  let captionIds = [];
  let previewImage = null;
  let lastWindow = null; // the program's window that last held the focus

  function bindCore(module) {
    const cwrap = module.cwrap;
    api = {
      parameterCount: cwrap("kv_parameter_count", "number", []),
      parameterName: cwrap("kv_parameter_name", "string", ["number"]),
      labelCount: cwrap("kv_label_count", "number", []),
      labelName: cwrap("kv_label_name", "string", ["number"]),
      caption: cwrap("kv_caption", "string", ["number", "number"]),
      captionCount: cwrap("kv_caption_count", "number", []),
      captionLabel: cwrap("kv_caption_label", "string", ["number"]),
      buttonLanguage: cwrap("kv_button_language", "number", ["string"]),
      designCaption: cwrap("kv_design_caption", "string", ["number"]),
      start: cwrap("kv_start", "number", []),
      startText: cwrap("kv_start_text", "string", ["number"]),
      fieldChanged: cwrap("kv_field_changed", "number", []),
      load: cwrap("kv_load", "number", ["string"]),
      save: cwrap("kv_save", "number", []),
      saveAs: cwrap("kv_save_as", "number", []),
      labelText: cwrap("kv_label_text", "string", ["number"]),
      errorText: cwrap("kv_error_text", "string", []),
      fileNameLabel: cwrap("kv_file_name_label", "string", []),
      savedFile: cwrap("kv_saved_file", "string", []),
      previewRgba: cwrap("kv_preview_rgba", "number", []),
      fileFilter: cwrap("kv_file_filter", "string", []),
      languageCode: cwrap("kv_language_code", "string", ["number"]),
      resultNameLabels: cwrap("kv_result_name_labels", "string", ["number"]),
      previewFact: cwrap("kv_preview_fact", "string", ["number"]),
      centreOfGravityLabel: cwrap("kv_centre_of_gravity_label", "string", ["number"]),
    };
    fieldNames = Array.from({ length: api.parameterCount() }, (_, i) => api.parameterName(i));
    labelNames = Array.from({ length: api.labelCount() }, (_, i) => api.labelName(i));
    captionIds = Array.from({ length: api.captionCount() }, (_, i) => api.captionLabel(i));
    // "Kelvane Files (*.dat)|*.dat": the label without its bracketed pattern, and the pattern.
    const [label, pattern] = api.fileFilter().split("|");
    fileFilter = { label: label.replace(` (${pattern})`, ""), pattern };
  }

  // --- showing what a handler left ---------------------------------------

  function setText(element, text) {
    if (element.textContent !== text) element.textContent = text;
  }

  function showResults() {
    for (let i = 0; i < labelNames.length; ++i) setText($(labelNames[i]), api.labelText(i));
    setText($("Lab_fname"), api.fileNameLabel());
    const start = api.previewRgba();
    const pixels = core.HEAPU8.subarray(start, start + previewImage.data.length);
    previewImage.data.set(pixels);
    $("Image2").getContext("2d").putImageData(previewImage, 0, 0);
    resultsShown();
  }

  // The core reads and sets the fields' texts through these.
  const field = (index) => $("Bot_" + fieldNames[index]);
  const fieldText = (index) => field(index).value;
  function setFieldText(index, text) {
    field(index).value = text;
  }

  // Every handler ends here: results, and the error box when it failed.
  function finish(failed) {
    showResults();
    if (failed) showError(api.errorText());
  }

  function showError(text) {
    const box = $("errorBox");
    $("errorText").textContent = text;
    if (!box.open) box.showModal();
    $("errorOk").focus();
  }

  // --- handlers -----------------------------------------------------------

  function start() {
    finish(api.start());
  }

  function fieldChanged() {
    finish(api.fieldChanged());
  }

  // The captions in the language of the button `id`.
  function setCaptions(id) {
    const language = api.buttonLanguage(id);
    captionIds.forEach((label, i) => {
      const text = api.caption(i, language);
      if (label === "") document.title = text;
      else $(label).textContent = text;
    });
    languageShown(language);
  }

  function load() {
    const picker = $("OpenDialog1");
    picker.value = "";
    picker.click();
  }

  async function picked(file) {
    let name = null;
    if (file) {
      name = file.name;
      core.FS.writeFile(name, new Uint8Array(await file.arrayBuffer()));
    }
    const failed = api.load(name);
    // The core has read what it needs; Save makes the file anew.
    if (name) core.FS.unlink(name);
    finish(failed);
  }

  // Save and Save as write into the core's own folder; the file they wrote
  // goes to the browser as a download of exactly those bytes.
  function save(command) {
    const failed = command();
    const written = api.savedFile();
    if (written) download(written, core.FS.readFile(written));
    finish(failed);
  }

  function download(path, bytes) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    link.download = path.slice(path.lastIndexOf("/") + 1);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  function promptFileName(proposed) {
    return window.prompt(`Save as (${fileFilter.label}, ${fileFilter.pattern}):`, proposed);
  }

  // --- the About window and the activation rule ---------------------------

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

  function showAbout() {
    const about = $("Form2");
    about.hidden = false;
    aboutWindowEntered();
    $("AboutButton1").focus();
  }

  function hideAbout() {
    $("Form2").hidden = true;
    mainWindowEntered();
    $("Bot_B").focus();
  }

  // --- menu ----------------------------------------------------------------

  function closeMenus() {
    document.querySelectorAll(".menu.open").forEach((m) => m.classList.remove("open"));
  }

  function wireMenu() {
    document.querySelectorAll(".menu").forEach((menu) => {
      menu.querySelector(".menutitle").addEventListener("click", (event) => {
        const open = menu.classList.contains("open");
        closeMenus();
        if (!open) menu.classList.add("open");
        event.stopPropagation();
      });
      menu.querySelector(".menutitle").addEventListener("mouseenter", () => {
        if (document.querySelector(".menu.open") && !menu.classList.contains("open")) {
          closeMenus();
          menu.classList.add("open");
        }
      });
    });
    document.addEventListener("click", closeMenus);
    document.addEventListener("keydown", (event) => {
      if (event.key === "Escape") closeMenus();
    });
  }

  function command(id, handler) {
    $(id).addEventListener("click", () => {
      closeMenus();
      handler();
    });
  }

  // --- scale: the window as a whole fits a narrow screen --------------------

  function fitToScreen() {
    const designWidth = $("client").offsetWidth;
    const scale = Math.min(1, document.documentElement.clientWidth / designWidth);
    const form = $("Form1");
    form.style.transform = scale < 1 ? `scale(${scale})` : "";
    document.body.style.height = scale < 1 ? `${form.offsetHeight * scale}px` : "";
  }

  // --- tab order: the page's, which the build checked against the layout
  // table, and round again; the menu and the image buttons take no focus.

  function wireTabOrder() {
    const order = [...document.querySelectorAll("#client [tabindex]")]
      .filter((element) => element.tabIndex === 0);
    document.querySelectorAll(".menutitle").forEach((button) => { button.tabIndex = -1; });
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

  // --- named for assistive technology ---------------------------------------
  // A result is named by the captions beside it, so its name follows the
  // language buttons with them. The two centre-of-gravity positions are
  // spoken once typing pauses; the preview and the schematic are told in
  // words in the captions' language.

  // What the page says beyond the captions, by language code.
  const spoken = {
    en: {
      schematic: "Schematic of wing and tailplane: where each measure is taken",
      preview: (span, first, second) => `Top view of the planform: span ${span} mm; ` +
        `centre-of-gravity marks at ${first} mm and ${second} mm behind the wing's root leading edge`,
    },
    de: {
      schematic: "Skizze von Tragfläche und Höhenleitwerk: wo jedes Maß genommen wird",
      preview: (span, first, second) => `Draufsicht des Modells: Spannweite ${span} mm; ` +
        `Schwerpunktmarken bei ${first} mm und ${second} mm hinter der Nasenleiste der Flügelwurzel`,
    },
  };
  // How long typing must pause before the centre of gravity is spoken.
  const speakingPause = 500;
  let languageCode = "en"; // the captions' language; the window starts in English
  let centresOfGravity = [];
  let speaking = 0;

  const spokenText = (element) => element.textContent.replace(/\s+/g, " ").trim();
  // The name the captions give a result box, as assistive technology reads it.
  const resultName = (box) =>
    box.getAttribute("aria-labelledby").split(" ").map((id) => spokenText($(id))).join(" ");

  function nameForAssistiveTechnology() {
    labelNames.forEach((name, i) => {
      const box = $(name);
      box.setAttribute("role", "group");
      box.setAttribute("aria-labelledby", api.resultNameLabels(i));
    });
    centresOfGravity = [0, 1].map((i) => $(api.centreOfGravityLabel(i)));
    $("Image2").setAttribute("role", "img");
    $("Image1").alt = spoken[languageCode].schematic;
  }

  function describePreview() {
    const [span, first, second] = [0, 1, 2].map((i) => api.previewFact(i).trim());
    const text = spoken[languageCode].preview(span, first, second);
    if ($("Image2").getAttribute("aria-label") !== text) $("Image2").setAttribute("aria-label", text);
  }

  // The live region changes once the results rest, and only when its words do.
  function speakCentreOfGravity() {
    clearTimeout(speaking);
    speaking = setTimeout(() => {
      const text = centresOfGravity.map((box) => `${resultName(box)} ${spokenText(box)}`);
      setText($("centreOfGravity"), text.join("; "));
    }, speakingPause);
  }

  function resultsShown() {
    describePreview();
    speakCentreOfGravity();
  }

  function languageShown(language) {
    languageCode = api.languageCode(language);
    document.documentElement.lang = languageCode;
    $("Image1").alt = spoken[languageCode].schematic;
    describePreview();
    speakCentreOfGravity();
  }

  // --- start ---------------------------------------------------------------

  function wire() {
    fieldNames.forEach((name) => {
      const input = $("Bot_" + name);
      input.addEventListener("input", fieldChanged);
      input.addEventListener("focus", () => input.select());
    });
    wireMenu();
    wireTabOrder();
    command("Load1", load);
    command("LoadButton", load);
    command("Save1", () => save(api.save));
    command("Saveas1", () => save(api.saveAs));
    command("SaveButton", () => save(api.saveAs));
    command("Print1", () => window.print());
    command("Button1", () => setCaptions("Button1"));
    command("Button2", () => setCaptions("Button2"));
    command("about1", showAbout);
    command("AboutButton1", hideAbout);
    command("Form2Close", hideAbout);
    $("errorOk").addEventListener("click", () => $("errorBox").close());

    const picker = $("OpenDialog1");
    picker.accept = fileFilter.pattern.slice(1);
    picker.addEventListener("change", () => picked(picker.files[0] || null));
    picker.addEventListener("cancel", () => picked(null));

    // Which of the program's windows the user works in; the error box and
    // the browser's own dialogs are none of them.
    $("Form1").addEventListener("pointerdown", mainWindowEntered, true);
    $("Form1").addEventListener("focusin", mainWindowEntered, true);
    $("Form2").addEventListener("pointerdown", aboutWindowEntered, true);
    $("Form2").addEventListener("focusin", aboutWindowEntered, true);

    window.addEventListener("resize", fitToScreen);
    fitToScreen();
  }

  async function main() {
    core = await createKelvane({ promptFileName, fieldText, setFieldText });
    // Files live in a folder of their own; Save without a chosen name writes "NoName" there.
    core.FS.mkdir("/files");
    core.FS.chdir("/files");
    bindCore(core);
    previewImage = new ImageData($("Image2").width, $("Image2").height);

    captionIds.forEach((id, i) => {
      if (id !== "") $(id).textContent = api.designCaption(i);
    });
    fieldNames.forEach((name, i) => { $("Bot_" + name).value = api.startText(i); });
    nameForAssistiveTechnology();
    wire();

    const first = $("Bot_B");
    first.focus();
    first.select();
    lastWindow = "main";
    start();
    document.documentElement.dataset.ready = "true";

    if ("serviceWorker" in navigator && location.protocol !== "file:") {
      navigator.serviceWorker.register("sw.js").catch(() => {});
    }
  }

  window.addEventListener("DOMContentLoaded", main);
})();
