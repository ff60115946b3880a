// SPDX-License-Identifier: GPL-3.0-or-later
// The design in the address: the fragment holds all the field texts in file
// order, "#B=1300&Sa=0&...", each encoded as a URI component, so that a link
// keeps its design even where the start texts change. A fragment sets the
// texts it names (all or some), the others are the start texts; a fragment
// that is not such a list leaves the fields as they are. Opening the page
// or following another link (a new fragment, or back in the history) loads
// the design, as Load loads a file; typing replaces the fragment in place.
import { api, field, fieldNames } from "./core.js";

// The texts a fragment sets, by field name, or null when it is not a design.
function designOf(fragment) {
  const texts = new Map();
  if (fragment.length <= 1) return texts;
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

// Sets the fields to the address's design; false where it holds none.
export function applyDesignFromAddress() {
  const texts = designOf(location.hash);
  if (!texts) return false;
  fieldNames.forEach((name, i) => { field(name).value = texts.get(name) ?? api.startText(i); });
  return true;
}

// A new fragment recalculates once with all its texts set, as Load does.
export function followAddress(recalculate) {
  window.addEventListener("hashchange", () => {
    if (applyDesignFromAddress()) recalculate();
  });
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
