// SPDX-License-Identifier: GPL-3.0-or-later
// The page's words in the language shown: the build wrote each element's
// words in the first language with their keys (web/tools/pagewords.mjs);
// the language buttons write them again in theirs from the core.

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
