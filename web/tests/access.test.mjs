// SPDX-License-Identifier: GPL-3.0-or-later
// The page as assistive technology meets it: results named by their captions
// in both languages, the centre of gravity spoken once typing pauses, the
// preview told in words, the document's language (its colours and axe-core's
// rules: contrast.test.mjs).
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import {
  closeErrorBox, labelTexts, onlyInChromium, openPage, reference, startBrowser,
} from "./support.mjs";

// A few results with the names their captions give them, in each language.
const resultNames = [
  { id: "Lab_St", en: "wing: area by dm**2:", de: "Tragfläche: Fläche in dm**2:" },
  { id: "Lab_Lamh", en: "tailplane: aspect ratio:", de: "Höhenleitwerk: Streckung:" },
  { id: "Lab_Emdeda", en: "tailplane: down wash factor:", de: "Höhenleitwerk: Abwindfaktor:" },
  { id: "Lab_Xnplm", en: "total: aerodynamic center by %:", de: "Gesamt: Neutralpunkt in %:" },
  // The two centre-of-gravity rows share their caption; their margins tell them apart.
  { id: "Lab_Rsp2", en: "total: centre of gravity by stab.: 16 %:",
    de: "Gesamt: Schwerpunkt bei Stab.: 16 %:" },
  { id: "Lab_Rsp1", en: "total: centre of gravity by stab.: 8 %:",
    de: "Gesamt: Schwerpunkt bei Stab.: 8 %:" },
  { id: "Lab_Stabh", en: "centre of gravity by stab.: %:", de: "Schwerpunkt bei Stab.: %:" },
];

// Role and name as Chromium's accessibility tree holds them.
async function accessible(page, id) {
  const element = await page.$("#" + id);
  const node = await page.accessibility.snapshot({ root: element, interestingOnly: false });
  return { role: node.role, name: node.name };
}

const spokenCentre = (page) => page.$eval("#centreOfGravity", (region) => region.textContent);

// The live region's text once it has settled after the last change.
async function settledCentre(page, previous) {
  await page.waitForFunction((old) =>
    document.getElementById("centreOfGravity").textContent !== old, {}, previous);
  return spokenCentre(page);
}

const previewName = async (page) => (await accessible(page, "Image2")).name;

async function typeSpan(page, text) {
  await page.click("#Bot_B", { count: 3 });
  await page.keyboard.type(text);
}

describe("assistive technology", () => {
  let session;
  before(async () => { session = await startBrowser(); });
  after(async () => { await session.close(); });

  it("names each result by its row and column captions in the language shown",
    { skip: onlyInChromium("accessibility tree") }, async () => {
    const page = await openPage(session);
    // At start, then after each language button.
    for (const [language, button] of [["en", null], ["de", "#Button1"], ["en", "#Button2"]]) {
      if (button) await page.click(button);
      for (const result of resultNames) {
        assert.deepEqual(await accessible(page, result.id), { role: "group", name: result[language] },
          `${result.id} in ${language}`);
      }
    }
    await page.closeContext();
  });

  it("follows the language buttons with the document's language", async () => {
    const page = await openPage(session);
    const lang = () => page.evaluate(() => document.documentElement.lang);
    assert.equal(await lang(), "en");
    await page.click("#Button1");
    assert.equal(await lang(), "de");
    await page.click("#Button1");
    assert.equal(await lang(), "de");
    await page.click("#Button2");
    assert.equal(await lang(), "en");
    // The error box speaks German in either language.
    assert.equal(await page.$eval("#errorText", (p) => p.closest("[lang]").lang), "de");
    await page.closeContext();
  });

  it("speaks the centre of gravity politely, once after a burst of typing", async () => {
    const page = await openPage(session);
    const region = await page.$eval("#centreOfGravity", (r) => ({
      role: r.getAttribute("role"), live: r.getAttribute("aria-live"),
      atomic: r.getAttribute("aria-atomic"),
    }));
    assert.deepEqual(region, { role: "status", live: "polite", atomic: "true" });
    assert.equal(await settledCentre(page, ""),
      "total: centre of gravity by stab.: 16 %: 72.3; total: centre of gravity by stab.: 8 %: 89.5");

    // Count the region's changes while four keystrokes recalculate four times.
    await page.evaluate(() => {
      window.centreChanges = 0;
      new MutationObserver(() => { window.centreChanges += 1; })
        .observe(document.getElementById("centreOfGravity"), { childList: true, characterData: true, subtree: true });
    });
    const before = await spokenCentre(page);
    await typeSpan(page, "1500");
    const expected = reference({ B: "1500" }).labels;
    assert.deepEqual(await labelTexts(page), expected);
    const after = await settledCentre(page, before);
    assert.ok(after.endsWith(`${expected.Lab_Rsp1.trim()}`), after);
    assert.ok(after.includes(`%: ${expected.Lab_Rsp2.trim()};`), after);
    await new Promise((resolve) => setTimeout(resolve, 800));
    assert.equal(await page.evaluate(() => window.centreChanges), 1);

    // In German it speaks the German captions.
    await page.click("#Button1");
    assert.match(await settledCentre(page, after),
      /^Gesamt: Schwerpunkt bei Stab\.: 16 %: [\d.]+; Gesamt: Schwerpunkt bei Stab\.: 8 %: [\d.]+$/);
    await page.closeContext();
  });

  it("tells the preview's span and centre-of-gravity marks in words",
    { skip: onlyInChromium("accessibility tree") }, async () => {
    const page = await openPage(session);
    const atStart = await accessible(page, "Image2");
    assert.equal(atStart.role, "image");
    assert.match(atStart.name, /span 1300 mm; centre-of-gravity marks at 72\.3 mm and 89\.5 mm /);

    await typeSpan(page, "1500");
    const expected = reference({ B: "1500" }).labels;
    assert.match(await previewName(page), new RegExp(`span 1500 mm; centre-of-gravity marks at ` +
      `${expected.Lab_Rsp2.trim()} mm and ${expected.Lab_Rsp1.trim()} mm `));

    await page.click("#Button1");
    assert.match(await previewName(page), new RegExp(`^Draufsicht.*Spannweite 1500 mm; ` +
      `Schwerpunktmarken bei ${expected.Lab_Rsp2.trim()} mm und ${expected.Lab_Rsp1.trim()} mm `));
    assert.match((await accessible(page, "Image1")).name, /^Skizze von Tragfläche/);

    // A fault before the drawing leaves the drawing, and its words, as they were.
    const drawn = await previewName(page);
    await typeSpan(page, "-");
    assert.equal(await page.$eval("#errorBox", (box) => box.open), true);
    await closeErrorBox(page);
    assert.equal(await previewName(page), drawn);
    await page.closeContext();
  });
});
