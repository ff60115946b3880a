// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology hears: a result is named by the captions beside
// it, so its name follows the language buttons with them. The two
// centre-of-gravity positions are spoken once typing pauses; the preview is
// told in words in the captions' language, in the table's sentence.
import { $, api, setText } from "./core.js";

// How long typing must pause before the centre of gravity is spoken.
const speakingPause = 500;
let language = 0; // the captions' language: the window starts in the table's first
let centresOfGravity = [];
let speaking = 0;

const spokenText = (element) => element.textContent.replace(/\s+/g, " ").trim();
// The name the captions give a result box, as assistive technology reads it.
const resultName = (box) =>
  box.getAttribute("aria-labelledby").split(" ").map((id) => spokenText($(id))).join(" ");

// The result boxes carry their names' labels from the build.
export function nameForAssistiveTechnology() {
  centresOfGravity = [0, 1].map((i) => $(api.centreOfGravityLabel(i)));
}

function describePreview() {
  const [span, first, second] = [0, 1, 2].map((i) => api.previewFact(i).trim());
  // The table's sentence names the facts it takes.
  const facts = { span, first, second };
  const text = api.word($("Image2").dataset.sentence, language).replace(/\{(\w+)\}/g, (_, fact) => facts[fact]);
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

export function resultsShown() {
  describePreview();
  speakCentreOfGravity();
}

// The language the page shows its words in, by its place in the table.
export const shownLanguage = () => language;

export function languageShown(shown) {
  language = shown;
  document.documentElement.lang = api.languageCode(language);
  describePreview();
  speakCentreOfGravity();
}
