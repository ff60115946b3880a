// SPDX-License-Identifier: GPL-3.0-or-later
// The page at every width from a small phone's to a 4K monitor's: no text
// under 12 px, no field or button under 24 x 24 px, no caption under a
// result box, nothing wider than the screen, with classic scroll bars and
// with overlay ones.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { inFirefox, openPage, startBrowser } from "./support.mjs";
import {
  assertTouchableAndReadable, captionsUnderBoxes, screen, touch, touchAndText,
} from "./screens.mjs";

// Every width up to where the halves go side by side and a little beyond,
// coarser above. Firefox resizes four times slower: every second width, and
// its scroll bars are classic in either viewport.
function widths() {
  const list = [];
  const fine = inFirefox ? 2 : 1;
  for (let w = 320; w <= 760; w += fine) list.push(w);
  for (let w = 763; w <= 1400; w += 3 * fine) list.push(w);
  for (let w = 1411; w <= 3840; w += 11 * fine) list.push(w);
  return list;
}
// Short beside the desktop's scroll bar, so that the window side by side
// scrolls too; a phone's height with its overlay scroll bars.
const kinds = inFirefox ? [{ height: 400 }] : [{ height: 400 }, { height: 700, ...touch }];

describe("every width", () => {
  let session;
  before(async () => { session = await startBrowser(); });
  after(async () => { await session.close(); });

  it("never reads smaller, touches smaller or reaches wider than the screen, 320 to 3840 px wide",
    async () => {
      const all = widths();
      // The viewports side by side, each in its own page.
      await Promise.all(kinds.map(async (kind) => {
        const page = await openPage(session, { ...kind, width: all[0] });
        for (const width of all) {
          await page.setViewport({ ...kind, width });
          // Once the resize has been handled.
          await page.evaluate(() => new Promise((resolve) => { requestAnimationFrame(resolve); }));
          const where = `${width} x ${kind.height}${kind.hasTouch ? ", touch" : ""}`;
          const view = await screen(page);
          assert.ok(view.scrollWidth <= view.width, `${where}: ${view.scrollWidth} px across`);
          assertTouchableAndReadable(await touchAndText(page), width, where);
          assert.deepEqual(await captionsUnderBoxes(page), [], where);
        }
        await page.closeContext();
      }));
    });
});
