// SPDX-License-Identifier: GPL-3.0-or-later
// The page as assistive technology meets it: results named by their captions
// in both languages, the centre of gravity spoken once typing pauses, the
// preview told in words, the document's language, more contrast, and
// axe-core's rules.
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { after, before, describe, it } from "node:test";
import { closeErrorBox, labelTexts, layoutTable, openPage, reference, startBrowser } from "./support.mjs";

const axeScript = createRequire(import.meta.url).resolve("axe-core/axe.min.js");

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
  await page.click("#Bot_B", { clickCount: 3 });
  await page.keyboard.type(text);
}

async function axeViolations(page) {
  if (!(await page.evaluate(() => "axe" in window))) await page.addScriptTag({ path: axeScript });
  const result = await page.evaluate(() => axe.run(document, { resultTypes: ["violations"] }));
  return result.violations.map((v) => ({ id: v.id, targets: v.nodes.map((n) => n.target.join(" ")) }));
}

// [r, g, b] of a CSS colour as getComputedStyle gives it.
const channels = (css) => css.match(/\d+/g).slice(0, 3).map(Number);

function contrast(a, b) {
  const luminance = (rgb) => rgb.map((c) => c / 255)
    .map((c) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4))
    .reduce((sum, c, i) => sum + c * [0.2126, 0.7152, 0.0722][i], 0);
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

// Each result box's colour and background as shown, and its colour in the layout table.
async function resultColours(page) {
  const boxes = (await layoutTable()).windows[0].controls.filter((c) => c.kind === "resultbox")
    .map((c) => ({ id: c.name, table: c.colour }));
  return page.evaluate((boxes) => boxes.map((box) => {
    const style = getComputedStyle(document.getElementById(box.id));
    return { ...box, shown: style.color, ground: style.backgroundColor };
  }), boxes);
}

const hex = (rgb) => "#" + rgb.map((c) => c.toString(16).padStart(2, "0")).join("");
const fromHex = (text) => text.slice(1).match(/../g).map((h) => parseInt(h, 16));

// Asks for more contrast, or for the normal look with none. The emulation
// lasts as long as its session, the page's life.
async function preferContrast(page, value) {
  page.devtools ??= await page.createCDPSession();
  await page.devtools.send("Emulation.setEmulatedMedia",
    { features: value ? [{ name: "prefers-contrast", value }] : [] });
}

describe("assistive technology", () => {
  let session;
  before(async () => { session = await startBrowser(); });
  after(async () => { await session.close(); });

  it("names each result by its row and column captions in the language shown", async () => {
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

  it("tells the preview's span and centre-of-gravity marks in words", async () => {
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

  it("keeps the design's result colours, and darkens them to 4.5:1 when more contrast is asked for",
    async () => {
      const page = await openPage(session);
      for (const box of await resultColours(page)) {
        assert.equal(hex(channels(box.shown)), box.table, box.id);
      }
      await preferContrast(page, "more");
      for (const box of await resultColours(page)) {
        const shown = channels(box.shown);
        const table = fromHex(box.table);
        assert.ok(contrast(shown, channels(box.ground)) >= 4.5, `${box.id}: ${box.shown} on ${box.ground}`);
        // Darker in every channel that has any, no new channel: the same hue.
        shown.forEach((c, i) => assert.ok(c <= table[i] && (c > 0) === (table[i] > 0), `${box.id}: ${box.shown}`));
      }
      await page.closeContext();
    });

  it("passes axe-core in both languages but for the design's green results on silver", async () => {
    const page = await openPage(session);
    const tailBoxes = ["Lab_Sh", "Lab_Lmh", "Lab_Lamh", "Lab_Caalh", "Lab_Rnph", "Lab_Emdeda"]
      .map((id) => "#" + id);
    for (const language of ["en", "de"]) {
      await preferContrast(page, null);
      if (language === "de") await page.click("#Button1");
      const violations = await axeViolations(page);
      assert.deepEqual(violations.map((v) => v.id), ["color-contrast"], JSON.stringify(violations));
      assert.deepEqual(violations[0].targets.sort(), tailBoxes.sort(), language);

      await preferContrast(page, "more");
      assert.deepEqual(await axeViolations(page), [], `${language}, more contrast`);
    }
    await page.closeContext();
  });
});
