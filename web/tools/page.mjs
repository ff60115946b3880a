// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the page's controls into the site's index.html from the window's
// table: the menu bar, every control of both windows with its words, tab
// stop and half, the error box and the save dialog, and the results of the
// start texts, so that the page is complete before the core has loaded.
// The source page is only the frame, with a marker where each part goes.
// Usage: node --no-experimental-fetch page.mjs SITE FRAME TABLE.json
import { readFileSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { accessLetter } from "../site/words.js";
import { elementId, pageElements, pageWords, wordIn } from "./pagewords.mjs";
import { readTable, startCore } from "./table.mjs";

const [site, frame, tableFile] = process.argv.slice(2).map((p) => resolve(p));
const table = readTable(tableFile);
const [main, about] = table.windows;

const escape = (text) => String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;")
  .replace(/>/g, "&gt;").replace(/"/g, "&quot;");

// Each element's words in the first language, and their keys, by element and place.
const designWords = new Map();
const wordKeys = new Map();
for (const { id, key, how, design } of pageWords(table)) {
  const words = designWords.get(id) ?? {};
  words[how] = design ?? wordIn(table, table.languages[0].code, key);
  designWords.set(id, words);
  wordKeys.set(id, { ...wordKeys.get(id), [how]: key });
}
const wordsOf = (id) => designWords.get(id) ?? {};

// A text with its access letter underlined.
function marked(text) {
  const { text: plain, at } = accessLetter(text);
  if (at < 0) return escape(plain);
  return escape(plain.slice(0, at)) + `<u>${escape(plain[at])}</u>` + escape(plain.slice(at + 1));
}

function attributes(list) {
  return Object.entries(list).filter(([, value]) => value !== undefined && value !== null)
    .map(([name, value]) => (value === true ? ` ${name}` : ` ${name}="${escape(value)}"`)).join("");
}

// The words an element carries as attributes.
function wordAttributes(id) {
  const words = wordsOf(id);
  return { title: words.title || undefined, "aria-label": words.label, alt: words.alt };
}

function menuBar(bar) {
  const menus = bar.menus.map((menu) => {
    const items = menu.items.map((item) =>
      `<button type="button" id="${item.name}" role="menuitem" data-handler="${item.handler}">` +
      `${marked(wordsOf(item.name).text)}</button>`);
    return `<div class="menu" id="${menu.name}" role="none">` +
      `<button type="button" class="menutitle" id="${menu.name}Title" role="menuitem" aria-haspopup="menu"` +
      ` aria-expanded="false" aria-controls="${menu.name}Items">${marked(wordsOf(menu.name + "Title").text)}</button>` +
      `<div class="items" id="${menu.name}Items" role="menu"${attributes(wordAttributes(menu.name + "Items"))}>` +
      `${items.join("")}</div></div>`;
  });
  const id = pageElements.menu[0];
  return `<nav id="${id}"${attributes(wordAttributes(id))}>` +
    `<div id="${bar.name}" class="menubar" role="menubar"${attributes(wordAttributes(bar.name))}>` +
    `${menus.join("")}</div></nav>`;
}

// The order Tab takes through the main window: the controls with a tab
// position in its order; the tool bar's image buttons, which have none on
// the desktop, join it before the tool bar's next button, so that every
// command is reached without a mouse.
function tabOrder(window) {
  const position = new Map();
  window.controls.forEach((control, at) => {
    if (control.tab > 0) {
      position.set(control, control.tab);
    } else if (["button", "imagebutton"].includes(control.kind)) {
      const next = window.controls.slice(at).find((c) => c.tab > 0);
      position.set(control, (next ? next.tab : Infinity) - 0.5);
    }
  });
  return [...position].sort(([, a], [, b]) => a - b).map(([control]) => control);
}

// The labels whose captions name each result box, as a reader takes them.
const nameLabels = new Map(table.grid.flatMap((row) => row.cells)
  .map((cell) => [cell.box, cell.nameLabels.join(" ")]));

// The main window's buttons that show the words in a language, by name.
const languageOfButton = new Map(table.languages.map((language) => [language.button, language.code]));

// The class by the colour's role, as the stylesheet takes the value groups.
const roleClass = (control) => control.colourRole ?? "";

function element(window, control, results, focusable) {
  const id = elementId(window.name, control.name);
  const common = {
    id,
    lang: languageOf(control.word),
    tabindex: focusable ? 0 : undefined,
    "data-pane": control.pane ?? "about",
    ...wordAttributes(id),
    "data-handler": control.handler || undefined,
    // A language's button, which needs no handler of its own.
    "data-language": window.name === "Form1" ? languageOfButton.get(control.name) : undefined,
  };
  const text = marked(wordsOf(id).text ?? "");
  switch (control.kind) {
  case "toolbar": return `<div${attributes(common)}></div>`;
  case "imagebutton": {
    const picture = `<img id="${id}Picture" src="${control.picture}.svg"` +
      `${attributes({ alt: wordsOf(id + "Picture").alt ?? "", width: 16, height: 16 })}>`;
    return `<button type="button"${attributes({ ...common, class: "toolbutton image" })}>${picture}</button>`;
  }
  case "button": {
    const inToolBar = window.name === "Form1";
    return `<button type="button"${attributes({ ...common, class: inToolBar ? "toolbutton" : undefined })}>` +
      `${text}</button>`;
  }
  case "picture":
    return `<img${attributes({ ...common, src: "schematic.svg", alt: common.alt ?? "",
      width: control.width, height: control.height })}>`;
  case "preview":
    return `<canvas${attributes({ ...common, role: "img", width: control.width, height: control.height,
      "data-sentence": control.nameWord })}>` +
      "</canvas>";
  case "field":
    return `<input${attributes({ ...common, class: roleClass(control), autocomplete: "off",
      spellcheck: "false", value: results.fields.get(control.parameter) })}>`;
  case "resultbox":
    return `<div${attributes({ ...common, class: `box ${roleClass(control)}`, "data-result": control.result,
      role: "group", "aria-labelledby": nameLabels.get(control.name) })}>` +
      `${escape(results.boxes.get(control.result) ?? "")}</div>`;
  case "filename":
    return `<div${attributes(common)}>${escape(results.fileName)}</div>`;
  default:
    return `<div${attributes({ ...common, class: window.name === "Form1" ? "caption" : undefined })}>` +
      `${text}</div>`;
  }
}

// The main window's controls: those Tab never visits bottom layer first,
// then those it does in its order, which is also the page's.
function mainControls(results) {
  const tabbed = tabOrder(main);
  const still = main.controls.filter((c) => !tabbed.includes(c));
  return [
    ...still.map((c) => element(main, c, results, false)),
    // The two centre-of-gravity positions in words, for screen readers.
    '<div id="centreOfGravity" class="spoken" role="status" aria-live="polite" aria-atomic="true"></div>',
    ...tabbed.map((c) => element(main, c, results, true)),
  ].join("\n");
}

function aboutWindow() {
  const close = pageElements.aboutClose[0];
  return `<div class="titlebar"><span id="Form2Title">${escape(wordsOf("Form2Title").text)}</span>` +
    `<button type="button" id="${close}"${attributes(wordAttributes(close))} tabindex="-1">&#xD7;</button></div>` +
    `<div class="aboutclient">${about.controls.map((c) => element(about, c, null, false)).join("")}</div>`;
}

// The language of a text written in one language only, as the table names it.
const languageOf = (key) => table.textLanguages[key];

// The error box: the program's name as its title, the core's message, OK.
function errorBox() {
  const title = table.errorBox.title ?? main.title.split(" ")[0];
  return `<div class="titlebar"><span id="errorTitle">${escape(title)}</span></div>` +
    '<div class="errorbody"><span class="stopicon" aria-hidden="true">&#xD7;</span>' +
    `<p id="errorText"${attributes({ lang: languageOf("errorBox.text") })}></p></div>` +
    `<div class="errorbuttons"><button type="button" id="errorOk">${escape(wordsOf("errorOk").text)}</button></div>`;
}

// The save dialog where the browser has no save picker: the name to save
// under; Enter is OK, Escape is Cancel.
function saveDialog() {
  const text = (name) => escape(wordsOf(pageElements[name][0]).text);
  return `<div class="titlebar"><span id="SaveDialog1Title">${text("saveTitle")}</span></div>` +
    '<form method="dialog" class="savebody">' +
    `<label for="SaveDialog1Name" id="SaveDialog1NameLabel">${text("saveName")}</label>` +
    '<input id="SaveDialog1Name" autocomplete="off" spellcheck="false">' +
    `<span id="SaveDialog1TypeLabel">${text("saveType")}</span><span id="SaveDialog1Type"></span>` +
    '<div class="dialogbuttons">' +
    `<button id="SaveDialog1Ok" value="ok">${text("saveOk")}</button>` +
    `<button id="SaveDialog1Cancel" value="cancel">${text("saveCancel")}</button>` +
    "</div></form>";
}

// What the window shows once it has started with the start texts: the
// fields, the results by label and the file name, from the core itself.
async function startResults() {
  const texts = new Map();
  // The build's twin of the page's core, beside the table it wrote: the
  // page's own runs only in a browser.
  const core = await startCore(dirname(tableFile), {
    fieldText: (index) => texts.get(index) ?? "",
    setFieldText: () => {},
    promptFileName: () => null,
  }, "kelvane-core-build");
  const call = (name, type, ...args) =>
    core.ccall(name, type, args.map((a) => typeof a), args);
  const count = call("kv_parameter_count", "number");
  const fields = new Map();
  for (let i = 0; i < count; ++i) {
    texts.set(i, call("kv_start_text", "string", i));
    fields.set(call("kv_parameter_name", "string", i), texts.get(i));
  }
  if (call("kv_start", "number") !== 0) throw new Error("the start texts end in the error box");
  const boxes = new Map();
  const labels = call("kv_label_count", "number");
  for (let i = 0; i < labels; ++i) {
    boxes.set(call("kv_label_name", "string", i), call("kv_label_text", "string", i));
  }
  return { fields, boxes, fileName: call("kv_file_name_label", "string") };
}

const parts = {
  menubar: () => (main.menuBar ? menuBar(main.menuBar) : ""),
  controls: mainControls,
  about: aboutWindow,
  errorbox: errorBox,
  savedialog: saveDialog,
};

const results = await startResults();
let html = readFileSync(frame, "utf8");
for (const [name, write] of Object.entries(parts)) {
  const marker = `<!--@${name}-->`;
  if (!html.includes(marker)) throw new Error(`${frame} has no ${marker}`);
  html = html.replace(marker, () => write(results));
}
// Every element carries its words' keys, for the language buttons.
for (const [id, keys] of wordKeys) {
  const tag = `id="${id}"`;
  if (!html.includes(tag)) throw new Error(`the page has no element ${id}`);
  html = html.replace(tag, tag + Object.entries(keys).map(([how, key]) => ` data-${how}="${escape(key)}"`).join(""));
}
html = html.replace("<title>", `<title data-text="${escape(main.titleWord)}">`);
// The frame's notes for its readers are not sent to every visitor; the
// licence line stays.
html = html.replace(/<!--(?!\s*SPDX-License-Identifier)[\s\S]*?-->\n?/g, "");
// The words of the page's head, in the first language.
const first = table.languages[0].code;
html = html.replace(/\[\[language\]\]/g, first)
  .replace(/\[\[word:([\w.]+)\]\]/g, (_, key) => escape(wordIn(table, first, key)));
writeFileSync(join(site, "index.html"), html);
