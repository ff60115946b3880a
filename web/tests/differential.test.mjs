// SPDX-License-Identifier: GPL-3.0-or-later
// The page against the desktop's calculator: for the same field texts the
// same label texts, the same error box text and the same preview pixels.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import {
  errorBoxState, closeErrorBox, fieldNames, firstDifference, labelTexts, openPage, previewPixels,
  reference, startBrowser, startTexts,
} from "./support.mjs";

// Field texts that differ from the start texts.
const cases = [
  { name: "tailless", sets: { Bh: "0" } },
  { name: "glider with outer panels", sets: { B: "1500", Sa: "300", La: "150", Va: "40" } },
  { name: "texts read as their leading number", sets: { B: " 1.5e3x", Vk: "12,5", Li: "+220." } },
  { name: "letters read as zero", sets: { Lk: "abc", Lkh: "-" } },
  { name: "negative span", sets: { B: "-1300" } },
  { name: "tiny span", sets: { B: "1e-300" } },
  { name: "huge span", sets: { B: "1e300" } },
  { name: "span of zero with an outer panel", sets: { B: "0", Sa: "100" } },
  { name: "empty span", sets: { B: "" } },
  { name: "span beyond a double", sets: { B: "1e400" } },
  { name: "tailplane chords of zero", sets: { Lih: "0", Lkh: "0", Lah: "0" } },
  { name: "gap behind the wing", sets: { Rh: "-1000", Vkh: "-20", Vah: "-50" } },
  { name: "swept wing", sets: { Vk: "80", Va: "200", La: "90", Sa: "400", B: "2400" } },
  { name: "preview beyond its pixels", sets: { B: "99999999", Li: "1e-9" } },
];

// Reproducible planforms in the range a model builder types.
function randomCases(count) {
  // The fractional parts of k times the golden ratio spread evenly over [0, 1).
  let k = 0;
  const next = () => ((k += 1) * 0.6180339887498949) % 1;
  const around = (base, spread) => String(Math.round(base + (next() - 0.5) * spread));
  return Array.from({ length: count }, (_, i) => ({
    name: `random planform ${i + 1}`,
    sets: {
      B: around(1500, 2000), Sa: around(250, 500), Li: around(220, 200), Lk: around(200, 200),
      La: around(120, 200), Vk: around(0, 100), Va: around(20, 150), Bh: around(400, 500),
      Sah: around(60, 120), Lih: around(150, 100), Lkh: around(110, 100), Lah: around(60, 80),
      Vkh: around(10, 60), Vah: around(20, 60), Rh: around(400, 400),
    },
  }));
}

// Sets every field's text, then raises one input event: the recalculation
// reads all fields afresh.
async function showTexts(page, sets) {
  const texts = fieldNames.map((name, i) => (name in sets ? sets[name] : startTexts[i]));
  await page.evaluate((names, values) => {
    names.forEach((name, i) => { document.getElementById("Bot_" + name).value = values[i]; });
    document.getElementById("Bot_B").dispatchEvent(new Event("input", { bubbles: true }));
  }, fieldNames, texts);
}

describe("the page gives kelvane-calc's results", () => {
  let session;
  let page;
  before(async () => {
    session = await startBrowser();
    page = await openPage(session);
  });
  after(async () => { await session.close(); });

  for (const { name, sets } of [...cases, ...randomCases(12)]) {
    it(name, async () => {
      const expected = reference(sets);
      const before = await labelTexts(page);
      await showTexts(page, sets);
      const error = await errorBoxState(page);
      if (expected.error === null) {
        assert.equal(error.open, false, error.text);
      } else {
        assert.deepEqual(error, { open: true, text: expected.error });
        await closeErrorBox(page);
      }
      // Labels the calculation did not reach keep their texts.
      assert.deepEqual(await labelTexts(page), { ...before, ...expected.labels });
      if (expected.preview !== null) {
        assert.deepEqual(firstDifference(await previewPixels(page), expected.preview), null);
      }
    });
  }
});
