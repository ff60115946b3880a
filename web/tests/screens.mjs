// SPDX-License-Identifier: GPL-3.0-or-later
// What the screen tests measure: the page's extent, every field's and
// button's size and every text's size as drawn, and the least of each that
// a finger and an eye need.
import assert from "node:assert/strict";

// A phone's viewport: touch, overlay scroll bars.
export const touch = { isMobile: true, hasTouch: true };

export const smallestTouch = 24;
export const smallestText = 12;

// The page's extent and layout. A phone's browser widens its page to what
// sticks out, so the tests compare with the screen they asked for.
export async function screen(page) {
  return page.evaluate(() => ({
    width: document.documentElement.clientWidth,
    height: document.documentElement.clientHeight,
    scrollWidth: document.documentElement.scrollWidth,
    scrollHeight: document.documentElement.scrollHeight,
    stacked: document.documentElement.dataset.layout === "stacked",
  }));
}

// Every shown field and button, and the size of every shown text as drawn.
export async function touchAndText(page) {
  return page.evaluate(() => {
    // Words for screen readers alone (class "spoken") are not drawn.
    const shown = (e) => e.getClientRects().length > 0 &&
      getComputedStyle(e).visibility !== "hidden" && !e.closest(".spoken");
    const targets = [...document.querySelectorAll("input:not([type=file]), button")].filter(shown)
      .map((e) => {
        const r = e.getBoundingClientRect();
        return { id: e.id || e.textContent, left: r.left, right: r.right, width: r.width, height: r.height };
      });
    const texts = [...document.querySelectorAll("body *")]
      .filter((e) => shown(e) && (e.tagName === "INPUT" ||
        [...e.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim())))
      .map((e) => {
        // As drawn: a transform would scale it beyond its computed size
        // (offsetHeight is rounded to a whole pixel, the drawn box is not).
        const height = e.getBoundingClientRect().height;
        const drawn = Math.abs(height - e.offsetHeight) > 0.5 ? height / e.offsetHeight : 1;
        return { id: e.id || e.textContent, size: parseFloat(getComputedStyle(e).fontSize) * drawn };
      });
    return { targets, texts };
  });
}

export function assertTouchableAndReadable({ targets, texts }, width, where) {
  assert.ok(targets.length > 0, where);
  for (const t of targets) {
    assert.ok(t.width >= smallestTouch && t.height >= smallestTouch,
      `${where}: ${t.id} is ${t.width} x ${t.height} px`);
    assert.ok(t.left >= 0 && t.right <= width, `${where}: ${t.id} from ${t.left} to ${t.right} px`);
  }
  for (const t of texts) assert.ok(t.size >= smallestText, `${where}: ${t.id} in ${t.size} px`);
}


// Captions whose text runs under a result box to its right in the same row.
export async function captionsUnderBoxes(page) {
  return page.evaluate(() => {
    const boxes = [...document.querySelectorAll("#client .box")].map((b) => b.getBoundingClientRect());
    return [...document.querySelectorAll("#client .caption")].flatMap((caption) => {
      const range = document.createRange();
      range.selectNodeContents(caption);
      const text = range.getBoundingClientRect();
      if (text.width === 0) return [];
      const beside = boxes.filter((b) => b.left >= text.left && b.top < text.bottom && b.bottom > text.top);
      const limit = Math.min(...beside.map((b) => b.left));
      return text.right > limit + 0.5 ? [`${caption.id} "${caption.textContent}" to ${text.right} px, a box at ${limit} px`] : [];
    });
  });
}
