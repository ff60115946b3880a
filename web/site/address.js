// SPDX-License-Identifier: GPL-3.0-or-later
// The design in the address: the fragment holds all the field texts in file
// order, "#B=1300&Sa=0&...", each encoded as a URI component, so that a link
// keeps its design even where the start texts change. Opening a page with a
// fragment sets the texts it names (all or some) before the first
// recalculation; a fragment that is not such a list leaves every start text.
import { field, fieldNames } from "./core.js";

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

export function applyDesignFromAddress() {
  if (location.hash.length <= 1) return;
  const texts = designOf(location.hash);
  if (texts) texts.forEach((text, name) => { field(name).value = text; });
}

// Written after the handler, so that the results show first. Browsers
// refuse more than about 100 history updates in 30 seconds (WebKit;
// Firefox 200 in 10), so the address is written at most every 400 ms,
// the last texts always.
const addressInterval = 400;
let addressTimer = 0;
let addressWritten = -Infinity;

export function keepDesignInAddress() {
  if (addressTimer) return; // the due write takes the texts of its time
  const wait = Math.max(0, addressWritten + addressInterval - performance.now());
  addressTimer = setTimeout(() => { addressTimer = 0; writeAddress(); }, wait);
}

function writeAddress() {
  addressWritten = performance.now();
  const fragment = "#" + fieldNames.map((name) =>
    `${name}=${encodeURIComponent(field(name).value)}`).join("&");
  // Replaced, not pushed: typing adds no history entries.
  if (location.hash === fragment) return;
  try {
    history.replaceState(history.state, "", fragment);
  } catch {
    // refused: the next change writes it
  }
}
