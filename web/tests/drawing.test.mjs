// SPDX-License-Identifier: GPL-3.0-or-later
// The preview after a fault in the drawing: what was drawn before it stays
// drawn and is shown.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { closeErrorBox, errorBoxState, layoutTable, openPage, previewPixels, setField,
  startBrowser } from "./support.mjs";

function count(pixels, [r, g, b]) {
  let n = 0;
  for (let i = 0; i < pixels.length; i += 4) {
    if (pixels[i] === r && pixels[i + 1] === g && pixels[i + 2] === b) ++n;
  }
  return n;
}

// "#rrggbb" of a colour role in the window table, as [r, g, b].
function rgbOf(hex) {
  return [1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16));
}

const { colours } = await layoutTable();
const wing = rgbOf(colours.wing);
const tailplane = rgbOf(colours.tailplane);

describe("preview drawing", () => {
  let session;
  before(async () => { session = await startBrowser(); });
  after(async () => { await session.close(); });

  it("shows the part drawn before a fault", async () => {
    const page = await openPage(session);
    assert.ok(count(await previewPixels(page), tailplane) > 0);
    // The results can be formed; the tailplane's place on the preview cannot.
    await setField(page, "Rh", "1e30");
    assert.deepEqual(await errorBoxState(page),
      { open: true, text: "Ungültige Gleitkommaoperation." });
    const shown = await previewPixels(page);
    assert.ok(count(shown, wing) > 0, "the wing stays drawn");
    assert.equal(count(shown, tailplane), 0, "the redrawn part is not shown");
    await closeErrorBox(page);
    await page.closeContext();
  });
});
