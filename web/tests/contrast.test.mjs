// SPDX-License-Identifier: GPL-3.0-or-later
// The page's colours in the light and the dark style, with and without more
// contrast: every text at 4.5:1 on its ground, the design's colours kept
// where they reach it and otherwise shades of the same hue, and axe-core's
// rules in both languages.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { after, describe, it } from "node:test";
import { inFirefox, layoutTable, openPage, setField, startBrowser } from "./support.mjs";

const axeScript = createRequire(import.meta.url).resolve("axe-core/axe.min.js");

// Firefox has no per-page emulation: its style is a preference of the
// browser, and more contrast follows the system alone.
const styles = [
  { scheme: "light", contrast: "no-preference" },
  { scheme: "light", contrast: "more" },
  { scheme: "dark", contrast: "no-preference" },
  { scheme: "dark", contrast: "more" },
].filter((style) => !inFirefox || style.contrast !== "more");
const named = (style) => `${style.scheme}${style.contrast === "more" ? ", more contrast" : ""}`;

// A page in a style: chromium emulates it for the page, firefox gets a
// browser of its own for each colour scheme.
const browsers = new Map();
async function styledPage(style) {
  const key = inFirefox ? style.scheme : "any";
  if (!browsers.has(key)) {
    const dark = { "layout.css.prefers-color-scheme.content-override": style.scheme === "dark" ? 0 : 1 };
    browsers.set(key, await startBrowser({ firefoxPrefs: dark }));
  }
  const page = await openPage(browsers.get(key));
  if (!inFirefox) {
    // The emulation lasts as long as its session, the page's life.
    const devtools = await page.createCDPSession();
    await devtools.send("Emulation.setEmulatedMedia", { features: [
      { name: "prefers-color-scheme", value: style.scheme },
      { name: "prefers-contrast", value: style.contrast }] });
  }
  assert.equal(await page.evaluate(() => matchMedia("(prefers-color-scheme: dark)").matches),
    style.scheme === "dark", style.scheme);
  return page;
}

// [r, g, b] of a CSS colour as getComputedStyle gives it, or of "#rrggbb".
const channels = (css) => (css.startsWith("#") ? css.slice(1).match(/../g).map((h) => parseInt(h, 16))
  : css.match(/\d+/g).slice(0, 3).map(Number));

function contrast(a, b) {
  const luminance = (rgb) => rgb.map((c) => c / 255)
    .map((c) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4))
    .reduce((sum, c, i) => sum + c * [0.2126, 0.7152, 0.0722][i], 0);
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

// The hue in degrees, or null for a grey.
function hue([r, g, b]) {
  const max = Math.max(r, g, b);
  const span = max - Math.min(r, g, b);
  if (span === 0) return null;
  const sector = max === r ? (g - b) / span : max === g ? 2 + (b - r) / span : 4 + (r - g) / span;
  return (sector * 60 + 360) % 360;
}

// Each result box's and field's colour and ground as shown, and as the layout table gives them.
async function roleColours(page) {
  const controls = (await layoutTable()).windows[0].controls
    .filter((c) => ["resultbox", "field"].includes(c.kind))
    .map((c) => ({ id: c.name, table: c.colour, tableGround: c.ground ?? "#ffffff" }));
  return page.evaluate((controls) => controls.map((c) => {
    const style = getComputedStyle(document.getElementById(c.id));
    return { ...c, shown: style.color, ground: style.backgroundColor };
  }), controls);
}

// Every shown text with its colour and the colours of the ground behind it:
// the first ancestor's solid colour, or each colour of its gradient.
async function textsOnGrounds(page) {
  return page.evaluate(() => {
    const shown = (e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== "hidden" &&
      !e.closest(".spoken, [aria-hidden=true]");
    const ground = (e) => {
      for (let at = e; at; at = at.parentElement) {
        const style = getComputedStyle(at);
        const stops = style.backgroundImage.match(/rgba?\([^)]*\)/g);
        if (stops) return stops;
        if (!/rgba\(\d+, \d+, \d+, 0\)|transparent/.test(style.backgroundColor)) return [style.backgroundColor];
      }
      return [getComputedStyle(document.body).backgroundColor];
    };
    return [...document.querySelectorAll("body *")]
      .filter((e) => shown(e) && (e.tagName === "INPUT" ||
        [...e.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim())))
      .map((e) => ({ id: e.id || e.textContent.trim(), colour: getComputedStyle(e).color, grounds: ground(e) }));
  });
}

async function axeFindings(page) {
  // Run as the test's own script: the page's Content-Security-Policy refuses inline scripts.
  if (!(await page.evaluate(() => "axe" in window))) await page.evaluate(readFileSync(axeScript, "utf8"));
  const result = await page.evaluate(() => axe.run(document, {
    runOnly: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa", "best-practice"],
    resultTypes: ["violations"],
  }));
  return result.violations.map((v) => ({ id: v.id, impact: v.impact,
    targets: v.nodes.map((n) => n.target.join(" ")) }));
}

// The page in each of its states: the window, a menu open, the About
// window, the error box; `visit` looks at each.
async function everyState(page, visit) {
  await visit("window");
  await page.click("#File1 .menutitle");
  await page.focus("#Save1");
  await visit("File menu");
  await page.keyboard.press("Escape");
  await page.click("#Help1 .menutitle");
  await page.click("#about1");
  await visit("About");
  await page.click("#AboutButton1");
  await setField(page, "B", "");
  await visit("error box");
  await page.click("#errorOk");
}

describe("colours and contrast", () => {
  after(async () => {
    for (const session of browsers.values()) await session.close();
  });

  it("keeps the design's result and field colours where they reach 4.5:1, else shades of their hue",
    async () => {
      const normal = {};
      for (const style of styles) {
        const page = await styledPage(style);
        for (const control of await roleColours(page)) {
          const where = `${named(style)}: ${control.id} ${control.shown} on ${control.ground}`;
          const [shown, ground, table] = [control.shown, control.ground, control.table].map(channels);
          const ratio = contrast(shown, ground);
          assert.ok(ratio >= 4.5, `${where} is ${ratio.toFixed(2)}:1`);
          assert.equal(hue(shown) === null, hue(table) === null, where);
          if (hue(table) !== null) assert.ok(Math.abs(hue(shown) - hue(table)) < 1, `${where}, not ${control.table}`);
          if (style.contrast === "more") {
            assert.ok(ratio >= normal[style.scheme + control.id], `${where}: less than without`);
          } else {
            normal[style.scheme + control.id] = ratio;
          }
          // The light style is the design's wherever the design suffices.
          const design = contrast(table, channels(control.tableGround));
          if (style.scheme === "light") {
            assert.deepEqual(ground, channels(control.tableGround), where);
            assert.ok(shown.every((c, i) => c <= table[i]), `${where}: lighter than ${control.table}`);
          }
          if (style === styles[0] && design >= 4.5) assert.deepEqual(shown, table, where);
        }
        await page.closeContext();
      }
    });

  it("gives every text 4.5:1 on its ground, gradients included, in every style and state", async () => {
    for (const style of styles) {
      const page = await styledPage(style);
      await everyState(page, async (state) => {
        const texts = await textsOnGrounds(page);
        assert.ok(texts.length > 30, state);
        for (const text of texts) {
          for (const ground of text.grounds) {
            const ratio = contrast(channels(text.colour), channels(ground));
            assert.ok(ratio >= 4.5,
              `${named(style)}, ${state}: ${text.id} ${text.colour} on ${ground} is ${ratio.toFixed(2)}:1`);
          }
        }
      });
      await page.closeContext();
    }
  });

  it("passes axe-core without a serious or critical finding in both styles and languages", async () => {
    for (const style of styles.filter((s) => s.contrast !== "more")) {
      const page = await styledPage(style);
      for (const language of ["en", "de"]) {
        await page.click(language === "de" ? "#Button1" : "#Button2");
        assert.equal(await page.evaluate(() => document.documentElement.lang), language);
        await everyState(page, async (state) => {
          const grave = (await axeFindings(page)).filter((f) => ["serious", "critical"].includes(f.impact));
          assert.deepEqual(grave, [], `${named(style)}, ${language}, ${state}`);
        });
      }
      await page.closeContext();
    }
  });

  it("passes every axe-core rule when more contrast is asked for", { skip: inFirefox && "no emulation" },
    async () => {
      for (const style of styles.filter((s) => s.contrast === "more")) {
        const page = await styledPage(style);
        assert.deepEqual(await axeFindings(page), [], named(style));
        await page.closeContext();
      }
    });
});
