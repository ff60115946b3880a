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
    if (!box.open) {
      rememberErrorOrigin();
      box.showModal();
    }
    $("errorOk").focus();
  }

  // --- focus: as the desktop gives it ---------------------------------------

  // A field entered by Tab or Shift+Tab gets its whole text selected; one
  // entered by a click, or given the focus back by the error box or the
  // About window, keeps its caret, so what the user types goes on.
  let tabbing = false;
  // The main window's control that had the focus last.
  let lastMainFocus = null;

  function wireFocus() {
    document.addEventListener("keydown", (event) => { tabbing = event.key === "Tab"; }, true);
    document.addEventListener("keyup", () => { tabbing = false; }, true);
    document.addEventListener("pointerdown", () => { tabbing = false; }, true);
    fieldNames.forEach((name) => {
      const input = $("Bot_" + name);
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
    // The main window's control that had the focus last gets it back, as it was.
    (lastMainFocus || $("Bot_B")).focus();
  }

  // --- menu ----------------------------------------------------------------

  const menus = () => [...document.querySelectorAll(".menu")];
  const openMenu = () => document.querySelector(".menu.open");
  const titleOf = (menu) => menu.querySelector(".menutitle");
  const itemsOf = (menu) => [...menu.querySelectorAll(".items button")];
  const inMenuBar = (element) => element !== null && $("MainMenu1").contains(element);

  function setOpen(menu, open) {
    menu.classList.toggle("open", open);
    titleOf(menu).setAttribute("aria-expanded", String(open));
  }

  function closeMenus() {
    menus().forEach((menu) => setOpen(menu, false));
  }

  // Where the focus was before the menu bar took it; it goes back there when
  // the menu bar is left or one of its commands runs.
  let menuReturn = null;

  // The focus goes back into the main window even when the menu bar was
  // entered from the About window: the menu belongs to the main window.
  function enterMenuBar(menu = menus()[0]) {
    const active = document.activeElement;
    if (!inMenuBar(active)) menuReturn = $("Form1").contains(active) ? active : lastMainFocus;
    titleOf(menu).focus();
  }

  function leaveMenuBar() {
    const back = menuReturn;
    menuReturn = null;
    if (inMenuBar(document.activeElement)) {
      if (back && back !== document.body && back.isConnected) back.focus();
      else document.activeElement.blur();
    }
    closeMenus();
  }

  // Opens `menu` with the focus on its item `index` (from the end when negative).
  function openWithItem(menu, index) {
    closeMenus();
    setOpen(menu, true);
    const items = itemsOf(menu);
    items[(index + items.length) % items.length].focus();
  }

  // The menu bar's keys: Left/Right go from menu to menu, Down/Up open a menu
  // and move in it, Enter and Space run an item, an item's access letter runs
  // it (or goes to the next item with that letter), Escape and Tab leave.
  function menuKey(event) {
    const all = menus();
    const menu = event.target.closest(".menu");
    const onTitle = event.target.classList.contains("menutitle");
    const items = itemsOf(menu);
    const at = items.indexOf(event.target);
    const neighbour = (step) => all[(all.indexOf(menu) + step + all.length) % all.length];
    const key = event.key;
    if (key === "ArrowLeft" || key === "ArrowRight") {
      const next = neighbour(key === "ArrowLeft" ? -1 : 1);
      if (openMenu()) openWithItem(next, 0);
      else titleOf(next).focus();
    } else if (onTitle && ["ArrowDown", "Enter", " "].includes(key)) {
      openWithItem(menu, 0);
    } else if (onTitle && key === "ArrowUp") {
      openWithItem(menu, -1);
    } else if (!onTitle && (key === "ArrowDown" || key === "ArrowUp")) {
      items[(at + (key === "ArrowDown" ? 1 : items.length - 1)) % items.length].focus();
    } else if (!onTitle && (key === "Home" || key === "End")) {
      items[key === "Home" ? 0 : items.length - 1].focus();
    } else if (!onTitle && (key === "Enter" || key === " ")) {
      event.target.click();
    } else if (key === "Escape" || key === "Tab") {
      leaveMenuBar();
    } else if (!onTitle && key.length === 1 && !event.ctrlKey && !event.altKey && !event.metaKey) {
      const letter = key.toLowerCase();
      const matching = items.filter((item) =>
        item.querySelector("u")?.textContent.toLowerCase() === letter);
      if (matching.length === 1) matching[0].click();
      else if (matching.length > 1) matching[(matching.indexOf(event.target) + 1) % matching.length].focus();
      else return;
    } else {
      return;
    }
    event.preventDefault();
  }

  // F10, or Alt pressed and released with no other key, enters the menu bar
  // or leaves it again.
  let altAlone = false;

  function wireMenuKeys() {
    document.addEventListener("keydown", (event) => {
      altAlone = event.key === "Alt";
      const plain = !event.ctrlKey && !event.altKey && !event.metaKey && !event.shiftKey;
      if (event.key === "F10" && plain) {
        event.preventDefault();
        toggleMenuBar();
      }
    });
    document.addEventListener("keyup", (event) => {
      if (event.key === "Alt" && altAlone) {
        event.preventDefault();
        toggleMenuBar();
      }
      altAlone = false;
    });
    document.addEventListener("pointerdown", () => { altAlone = false; }, true);
    $("MainMenu1").addEventListener("keydown", menuKey);
    // Focus that goes elsewhere (a click into a field) closes the menus.
    $("MainMenu1").addEventListener("focusout", (event) => {
      if (!inMenuBar(event.relatedTarget)) {
        menuReturn = null;
        closeMenus();
      }
    });
  }

  function toggleMenuBar() {
    if ($("errorBox").open) return;
    if (inMenuBar(document.activeElement)) leaveMenuBar();
    else enterMenuBar();
  }

  function wireMenu() {
    menus().forEach((menu) => {
      titleOf(menu).addEventListener("click", (event) => {
        event.stopPropagation();
        if (menu.classList.contains("open")) {
          leaveMenuBar();
          return;
        }
        enterMenuBar(menu);
        closeMenus();
        setOpen(menu, true);
      });
      titleOf(menu).addEventListener("mouseenter", () => {
        if (openMenu() && !menu.classList.contains("open")) {
          closeMenus();
          setOpen(menu, true);
          titleOf(menu).focus();
        }
      });
    });
    // A click into the menu bar leaves the focus where it was, as the
    // desktop's menu does.
    $("MainMenu1").addEventListener("mousedown", (event) => event.preventDefault());
    document.addEventListener("click", closeMenus);
    wireMenuKeys();
  }

  function command(id, handler) {
    $(id).addEventListener("click", () => {
      leaveMenuBar();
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

  // --- tab order: by the tab positions the build wrote from the layout
  // table, and round again; the menu bar is reached by F10 or Alt.

  function wireTabOrder() {
    // The tool bar's image buttons share its first tab position and come
    // before the push buttons as the page lists them, so they are reached
    // without a mouse as well.
    const tools = [...document.querySelectorAll("#client .toolbutton")];
    const toolbarTab = Math.min(...tools.map((b) => b.tabIndex).filter((tab) => tab > 0));
    tools.forEach((button) => {
      if (button.tabIndex < 0) button.tabIndex = toolbarTab;
    });
    // Sorting keeps the page's order among equal positions.
    const order = [...document.querySelectorAll("#client [tabindex]")]
      .filter((element) => element.tabIndex > 0)
      .sort((a, b) => a.tabIndex - b.tabIndex);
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

  // --- start ---------------------------------------------------------------

  function wire() {
    fieldNames.forEach((name) => {
      const input = $("Bot_" + name);
      input.addEventListener("input", fieldChanged);
    });
    wireFocus();
    wireErrorBox();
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
