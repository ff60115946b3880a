// SPDX-License-Identifier: GPL-3.0-or-later
// Every word the page shows and where it shows it, from the window's table,
// for the page's build: each element carries its words' keys
// (web/site/words.js shows them again in another language).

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

