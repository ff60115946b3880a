// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology hears: a result is named by the captions beside
// it, so its name follows the language buttons with them. The two
// centre-of-gravity positions are spoken once typing pauses; the preview and
// the schematic are told in words in the captions' language.
import { $, api, labelNames, setText } from "./core.js";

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

export function nameForAssistiveTechnology() {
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

export function resultsShown() {
  describePreview();
  speakCentreOfGravity();
}

export function languageShown(language) {
  languageCode = api.languageCode(language);
  document.documentElement.lang = languageCode;
  $("Image1").alt = spoken[languageCode].schematic;
  describePreview();
  speakCentreOfGravity();
}
