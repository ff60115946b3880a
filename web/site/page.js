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
      currentFileName: cwrap("kv_current_file_name", "string", []),
      fileWriteFailed: cwrap("kv_file_write_failed", "number", ["string"]),
      languageCode: cwrap("kv_language_code", "string", ["number"]),
      resultNameLabels: cwrap("kv_result_name_labels", "string", ["number"]),
      previewFact: cwrap("kv_preview_fact", "string", ["number"]),
      centreOfGravityLabel: cwrap("kv_centre_of_gravity_label", "string", ["number"]),
    };
    fieldNames = Array.from({ length: api.parameterCount() }, (_, i) => api.parameterName(i));
    labelNames = Array.from({ length: api.labelCount() }, (_, i) => api.labelName(i));
    captionIds = Array.from({ length: api.captionCount() }, (_, i) => api.captionLabel(i));
    // "Kelvane Files (*.dat)|*.dat": the type as the dialogs list it, and the pattern.
    const [text, pattern] = api.fileFilter().split("|");
    fileFilter = { text, pattern };
  }

  // --- showing what a handler left ---------------------------------------

  function setText(element, text) {
    if (element.textContent !== text) element.textContent = text;
  }

  function showResults() {
    for (let i = 0; i < labelNames.length; ++i) setText($(labelNames[i]), api.labelText(i));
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
  const field = (index) => $("Bot_" + fieldNames[index]);
  const fieldText = (index) => field(index).value;
  function setFieldText(index, text) {
    field(index).value = text;
  }

  // Every handler ends here: results, and the error box when it failed.
  function finish(failed) {
    showResults();
    keepDesignInAddress();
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
    languageShown(language);
  }

  // --- files: the dialogs and where saved bytes go -----------------------
  // The core's commands decide what happens (whether Save asks for a name,
  // what it proposes, the default extension, which file is written); the
  // page supplies the dialogs and the writing. Where the browser has the
  // File System Access API, Load keeps the picked file's handle and a Save of
  // that name writes the file itself; elsewhere saved files are downloads.

  const hasFileAccess = () =>
    typeof window.showOpenFilePicker === "function" &&
    typeof window.showSaveFilePicker === "function";

  // The picked file and the name the core holds for it.
  let fileHandle = null; // { name, handle }

  function bindHandle(handle) {
    fileHandle = handle ? { name: api.currentFileName(), handle } : null;
  }

  const pickerTypes = () => [{
    description: fileFilter.text,
    accept: { "application/octet-stream": [fileFilter.pattern.slice(1)] },
  }];

  async function load() {
    if (!hasFileAccess()) {
      const picker = $("OpenDialog1");
      picker.value = "";
      picker.click();
      return;
    }
    let handle = null;
    try {
      [handle] = await window.showOpenFilePicker({ types: pickerTypes() });
    } catch {
      handle = null; // cancelled
    }
    let bytes = null;
    if (handle) {
      try {
        bytes = new Uint8Array(await (await handle.getFile()).arrayBuffer());
      } catch {
        bytes = null; // a file that cannot be read is passed over, as one that cannot be opened
      }
    }
    loadPicked(handle ? handle.name : null, bytes, handle);
  }

  async function picked(file) {
    const bytes = file ? new Uint8Array(await file.arrayBuffer()) : null;
    loadPicked(file ? file.name : null, bytes, null);
  }

  // Load of the chosen name (null: cancelled) with the file's bytes (null:
  // it could not be read, so the core finds no such file).
  function loadPicked(name, bytes, handle) {
    if (bytes) core.FS.writeFile(name, bytes);
    const failed = api.load(name);
    if (bytes) core.FS.unlink(name);
    if (name !== null) bindHandle(handle);
    finish(failed);
  }

  // The core asks for a name through promptFileName while a command runs,
  // but the dialogs answer later: the first call answers null (the command
  // ends as if cancelled) and notes the question; once the user has chosen,
  // the command runs again and the call answers with the chosen name.
  let nameAnswer = null;
  let nameAsked = null; // the name the core proposed, when it asked

  function promptFileName(proposed) {
    if (nameAnswer !== null) {
      const answer = nameAnswer;
      nameAnswer = null;
      return answer;
    }
    nameAsked = proposed;
    return null;
  }

  async function save(command) {
    nameAsked = null;
    let failed = command();
    if (nameAsked !== null) {
      const answer = await askFileName(nameAsked);
      if (answer) {
        nameAnswer = answer.name;
        failed = command();
        const taken = nameAnswer === null;
        nameAnswer = null;
        if (taken) bindHandle(answer.handle);
      }
    }
    // Save and Save as write into the core's own folder; those bytes go on
    // to the picked file or to the browser as a download.
    const written = api.savedFile();
    if (written) {
      const bytes = core.FS.readFile(written);
      core.FS.unlink(written);
      if (fileHandle && fileHandle.name === written) {
        try {
          await writeHandle(fileHandle.handle, bytes);
        } catch (error) {
          failed = api.fileWriteFailed(String(error && error.name));
        }
      } else {
        download(written, bytes);
      }
    }
    finish(failed);
  }

  // The name to save under, from the system's save picker or the page's own
  // dialog; null when the user cancelled.
  async function askFileName(proposed) {
    if (!hasFileAccess()) {
      const name = await nameDialog(proposed);
      return name === null ? null : { name, handle: null };
    }
    try {
      const options = { types: pickerTypes() };
      if (proposed) options.suggestedName = proposed;
      const handle = await window.showSaveFilePicker(options);
      return { name: handle.name, handle };
    } catch {
      return null;
    }
  }

  // The writable stream replaces the file only when it closes.
  async function writeHandle(handle, bytes) {
    const writable = await handle.createWritable();
    try {
      await writable.write(bytes);
    } catch (error) {
      await writable.abort().catch(() => {});
      throw error;
    }
    await writable.close();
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

  // The save dialog in the window's style: a name, OK and Cancel (Enter and
  // Escape); resolves to the name, or null when cancelled.
  function nameDialog(proposed) {
    const dialog = $("SaveDialog1");
    const name = $("SaveDialog1Name");
    $("SaveDialog1Type").textContent = fileFilter.text;
    name.value = proposed;
    dialog.returnValue = "";
    dialog.showModal(); // focuses the name field
    name.select(); // typing replaces the proposal
    return new Promise((resolve) => {
      dialog.addEventListener("close",
        () => resolve(dialog.returnValue === "ok" ? name.value : null), { once: true });
    });
  }

  // --- the design in the address ------------------------------------------
  // The fragment holds all 15 field texts in file order, "#B=1300&Sa=0&...",
  // each encoded as a URI component, so that a link keeps its design even
  // where the start texts change. Opening a page with a fragment sets the
  // texts it names (all or some) before the first recalculation; a fragment
  // that is not such a list leaves every start text.

  // The texts a fragment sets, by field name, or null when it is not a design.
  function designOf(fragment) {
    const texts = new Map();
    for (const part of fragment.replace(/^#/, "").split("&")) {
      const equals = part.indexOf("=");
      const name = part.slice(0, equals);
      if (equals < 0 || !fieldNames.includes(name) || texts.has(name)) return null;
      try {
        texts.set(name, decodeURIComponent(part.slice(equals + 1)));
      } catch {
        return null; // bad percent-encoding
      }
    }
    return texts;
  }

  function applyDesignFromAddress() {
    if (location.hash.length <= 1) return;
    const texts = designOf(location.hash);
    if (texts) texts.forEach((text, name) => { $("Bot_" + name).value = text; });
  }

  // Written after the handler, so that the results show first. Browsers
  // refuse more than about 100 history updates in 30 seconds (WebKit;
  // Firefox 200 in 10), so the address is written at most every 400 ms,
  // the last texts always.
  const addressInterval = 400;
  let addressTimer = 0;
  let addressWritten = -Infinity;

  function keepDesignInAddress() {
    if (addressTimer) return; // the due write takes the texts of its time
    const wait = Math.max(0, addressWritten + addressInterval - performance.now());
    addressTimer = setTimeout(() => { addressTimer = 0; writeAddress(); }, wait);
  }

  function writeAddress() {
    addressWritten = performance.now();
    const fragment = "#" + fieldNames.map((name) =>
      `${name}=${encodeURIComponent($("Bot_" + name).value)}`).join("&");
    // Replaced, not pushed: typing adds no history entries.
    if (location.hash === fragment) return;
    try {
      history.replaceState(history.state, "", fragment);
    } catch {
      // refused: the next change writes it
    }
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
      // Moving along an open menu bar switches menus; a finger does not hover
      // (its tap's made-up hover would open the menu its click then closes).
      titleOf(menu).addEventListener("pointerenter", (event) => {
        if (event.pointerType !== "mouse") return;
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

  // --- scale: the window fits the screen ----------------------------------
  // As wide as the window or wider, the halves stand side by side, shrunk
  // where the screen is smaller; narrower, they stack, each as wide as the
  // screen. layout.css scales both from the layout table; this picks one.

  let fittedWidth = null;

  function fitToScreen() {
    const root = document.documentElement;
    const windowWidth = parseFloat(getComputedStyle(root).getPropertyValue("--client-width"));
    const stacked = window.innerWidth < windowWidth;
    if (stacked) root.dataset.layout = "stacked";
    else delete root.dataset.layout;
    showPreviewSharp(stacked);
    fittedWidth = document.body.clientWidth;
  }

  // The preview keeps square, sharp pixels: a whole number of device pixels
  // for each of its pixels, the number nearest its half's scale; side by
  // side it stays inside its place, stacked it may take the screen's width
  // and reach lower. Smaller than its pixels it is shown smoothly.
  function showPreviewSharp(stacked) {
    const canvas = $("Image2");
    const form = $("Form1");
    form.style.removeProperty("--preview-grow");
    Object.assign(canvas.style, { width: "", height: "", margin: "", imageRendering: "" });
    const ratio = window.devicePixelRatio || 1;
    const unit = parseFloat(getComputedStyle(canvas).getPropertyValue("--pane-u"));
    const place = canvas.getBoundingClientRect();
    const client = $("client").getBoundingClientRect();
    const room = stacked ? client.width : place.width;
    const perPixel = Math.min(Math.round(unit * ratio),
      Math.floor((room * ratio) / canvas.width + 1e-6));
    if (perPixel < 1) {
      canvas.style.imageRendering = "auto";
      return;
    }
    const width = (canvas.width * perPixel) / ratio;
    const height = (canvas.height * perPixel) / ratio;
    // Centred on its place, inside the window, its corner on a device pixel;
    // moved by its margins, as layout snaps to device pixels and a
    // transform would not.
    const onDevicePixel = (position, scrolled) =>
      Math.round((position + scrolled) * ratio) / ratio - scrolled;
    const centred = place.left + (place.width - width) / 2;
    const left = onDevicePixel(Math.max(client.left, Math.min(centred, client.right - width)),
      window.scrollX);
    const top = onDevicePixel(place.top + Math.max(0, (place.height - height) / 2), window.scrollY);
    Object.assign(canvas.style, {
      width: `${width}px`,
      height: `${height}px`,
      margin: `${top - place.top}px 0 0 ${left - place.left}px`,
    });
    const grow = top + height - place.bottom;
    if (grow > 0) form.style.setProperty("--preview-grow", `${grow}px`);
  }

  // Again when the screen turns, the browser zooms, the pixel ratio changes
  // (another monitor) or a scroll bar comes or goes.
  function watchScreen() {
    window.addEventListener("resize", fitToScreen);
    const watchRatio = () => {
      matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener("change", () => {
        fitToScreen();
        watchRatio();
      }, { once: true });
    };
    watchRatio();
    new ResizeObserver(() => {
      if (document.body.clientWidth !== fittedWidth) fitToScreen();
    }).observe(document.body);
    fitToScreen();
  }

  watchScreen();

  // --- tab order: the page's, which the build checked against the layout
  // table, and round again; the menu bar is reached by F10 or Alt.

  function wireTabOrder() {
    const order = [...document.querySelectorAll("#client [tabindex]")]
      .filter((element) => element.tabIndex === 0);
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
  }

  async function main() {
    core = await createKelvane({ promptFileName, fieldText, setFieldText });
    // Files live in a folder of their own; Save without a chosen name writes "NoName" there.
    core.FS.mkdir("/files");
    core.FS.chdir("/files");
    bindCore(core);

    captionIds.forEach((id, i) => {
      if (id !== "") $(id).textContent = api.designCaption(i);
    });
    fieldNames.forEach((name, i) => { $("Bot_" + name).value = api.startText(i); });
    applyDesignFromAddress();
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
