// SPDX-License-Identifier: GPL-3.0-or-later
// Every word the page shows and where it shows it, from the window's table:
// the build writes them in the first language with their keys, the language
// buttons write them again in theirs from the core. No word is written here.

// The page's element of a window's control: the About window's carry its prefix.
export const elementId = (windowName, name) => (windowName === "Form2" ? "About" + name : name);

// Where a word goes: the element's text ("&" marks the access letter), its
// tool tip, its name for assistive technology, or an image's alternative text.
const place = (id, key, how, design) => ({ id, key, how, design });

function controlWords(window) {
  return window.controls.flatMap((control) => {
    const id = elementId(window.name, control.name);
    const words = [];
    // An image button shows its picture, not its command's word.
    if (control.word && control.kind !== "imagebutton") {
      words.push(place(id, control.word, "text", control.text));
    }
    if (control.hintWord) words.push(place(id, control.hintWord, "title", control.hint));
    if (control.nameWord && control.kind === "field") words.push(place(id, control.nameWord, "label"));
    if (control.nameWord && control.kind === "imagebutton") {
      words.push(place(id + "Picture", control.nameWord, "alt"));
    }
    if (control.nameWord && control.kind === "picture") words.push(place(id, control.nameWord, "alt"));
    return words;
  });
}

function menuWords(window) {
  const bar = window.menuBar;
  if (!bar) return [];
  return bar.menus.flatMap((menu) => [
    place(menu.name + "Title", menu.word, "text", menu.text),
    place(menu.name + "Items", menu.word, "label", menu.text.replace("&", "")),
    ...menu.items.map((item) => place(item.name, item.word, "text", item.text)),
  ]);
}

// The page's own elements and the words they show.
export const pageElements = {
  menu: ["menuLandmark", "page.menu"],
  aboutClose: ["Form2Close", "page.aboutClose"],
  saveTitle: ["SaveDialog1Title", "page.saveDialog.title"],
  saveName: ["SaveDialog1NameLabel", "page.saveDialog.fileName"],
  saveType: ["SaveDialog1TypeLabel", "page.saveDialog.type"],
  saveOk: ["SaveDialog1Ok", "page.saveDialog.ok"],
  saveCancel: ["SaveDialog1Cancel", "page.saveDialog.cancel"],
};

// Every word of the page: [{ id, key, how, design }], design being the text
// the window starts with where it is not the first language's.
export function pageWords(table) {
  const [main, about] = table.windows;
  const own = (name, how) => place(pageElements[name][0], pageElements[name][1], how);
  return [
    ...controlWords(main),
    ...menuWords(main),
    own("menu", "label"),
    ...(main.menuBar ? [place(main.menuBar.name, pageElements.menu[1], "label")] : []),
    place("Form2Title", about.titleWord, "text", about.title),
    ...controlWords(about),
    own("aboutClose", "label"),
    place("errorOk", table.errorBox.button.word, "text", table.errorBox.button.text),
    ...["saveTitle", "saveName", "saveType", "saveOk", "saveCancel"].map((name) => own(name, "text")),
  ];
}

// A word in the language with `code`.
export const wordIn = (table, code, key) => table.words[code][key];

// "&Save as": the text without its marker, and the access letter's place.
export function accessLetter(text) {
  const at = text.indexOf("&");
  return at < 0 ? { text, at: -1 } : { text: text.slice(0, at) + text.slice(at + 1), at };
}

// A word's text in an element, its access letter underlined; an unchanged
// plain text stays untouched.
function showText(element, text) {
  const { text: plain, at } = accessLetter(text);
  if (at < 0) {
    if (element.textContent !== plain) element.textContent = plain;
    return;
  }
  const letter = document.createElement("u");
  letter.textContent = plain[at];
  element.replaceChildren(plain.slice(0, at), letter, plain.slice(at + 1));
}

// How each place shows its word; the build marks every element with the
// key of its word for each place (data-text="Label4").
const show = {
  text: showText,
  title: (element, text) => element.setAttribute("title", text),
  label: (element, text) => element.setAttribute("aria-label", text),
  alt: (element, text) => { element.alt = text; },
};
export const wordPlaces = Object.keys(show);

// Writes every word of the page, the window title among them, as `word`
// (key => text) gives it.
export function showWords(word) {
  for (const how of wordPlaces) {
    for (const element of document.querySelectorAll(`[data-${how}]`)) show[how](element, word(element.dataset[how]));
  }
}
