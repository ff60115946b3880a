// SPDX-License-Identifier: GPL-3.0-or-later
// The page on every screen: too narrow for the window at a readable size,
// its two halves stack, each scaled as a whole to the screen's width; wider,
// the window stays side by side, as large as the screen allows; at every
// size big enough to touch and to read, and never wider than the screen
// (at every width: widths.test.mjs);
// the preview keeps sharp pixels; the About window and the error box stay on
// the screen; the focus outline keeps off a field's text and off paper.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { PNG } from "pngjs";
import { inFirefox, layoutTable, openPage, previewPixels, setField, startBrowser } from "./support.mjs";
import {
  assertTouchableAndReadable, captionsUnderBoxes, screen, smallestText, smallestTouch, touch,
  touchAndText,
} from "./screens.mjs";

const phone = { width: 390, height: 844, deviceScaleFactor: 3, ...touch };
const smallPhone = { width: 360, height: 740, deviceScaleFactor: 2, ...touch };
const landscape = { width: 844, height: 390, deviceScaleFactor: 3, ...touch };
// A narrow desktop browser: its scroll bar takes width from the page.
const narrowDesktop = { width: 500, height: 700 };
const desktop = { width: 800, height: 600 };
const shortDesktop = { width: 1000, height: 380 };
// Phones both ways up, a laptop, a monitor and a 4K monitor.
const everyScreen = [
  { width: 320, height: 568, deviceScaleFactor: 2, ...touch },
  { width: 568, height: 320, deviceScaleFactor: 2, ...touch },
  { width: 844, height: 390, deviceScaleFactor: 3, ...touch },
  { width: 390, height: 844, deviceScaleFactor: 3, ...touch },
  { width: 1366, height: 768 },
  { width: 1920, height: 1080 },
  { width: 3840, height: 2160 },
];
const largeScreens = everyScreen.filter((v) => v.width >= 1366);
const named = (viewport) => `${viewport.width} x ${viewport.height}` +
  (viewport.deviceScaleFactor ? ` at ${viewport.deviceScaleFactor}x` : "");

// Page boxes (scrolled content included) of elements by id.
async function boxes(page, ids) {
  return page.evaluate((list) => Object.fromEntries(list.map((id) => {
    const r = document.getElementById(id).getBoundingClientRect();
    return [id, { left: r.left + scrollX, top: r.top + scrollY, width: r.width, height: r.height }];
  })), ids);
}

// The controls of one group, measured, must be the table's places under one
// scale and one shift (the same relative geometry); returns the scale.
function assertOneScale(controls, measured, where) {
  const fixed = controls.filter((c) => c.width > 0);
  const first = fixed[0];
  const far = fixed.reduce((a, c) => (Math.abs(c.left - first.left) + Math.abs(c.top - first.top) >
    Math.abs(a.left - first.left) + Math.abs(a.top - first.top) ? c : a));
  const scaleX = (measured[far.name].left - measured[first.name].left) / (far.left - first.left);
  const scaleY = (measured[far.name].top - measured[first.name].top) / (far.top - first.top);
  assert.ok(Math.abs(scaleX - scaleY) < 0.01, `${where}: ${scaleX} across, ${scaleY} down`);
  const near = (a, b) => Math.abs(a - b) <= 1;
  for (const c of controls) {
    const m = measured[c.name];
    const left = measured[first.name].left + (c.left - first.left) * scaleX;
    const top = measured[first.name].top + (c.top - first.top) * scaleX;
    assert.ok(near(m.left, left) && near(m.top, top),
      `${where}: ${c.name} at ${m.left}, ${m.top} instead of ${left}, ${top}`);
    assert.ok(near(m.height, c.height * scaleX), `${where}: ${c.name} ${m.height} px high`);
    if (c.width > 0) assert.ok(near(m.width, c.width * scaleX), `${where}: ${c.name} ${m.width} px wide`);
  }
  return scaleX;
}

// The tool bar spans the window and the preview is sized by device pixels:
// both keep their own widths.
const placedByTable = (c) => c.kind !== "toolbar" && c.kind !== "preview";

describe("phone layout", () => {
  let session;
  let main;
  before(async () => {
    session = await startBrowser();
    [main] = (await layoutTable()).windows;
  });
  after(async () => { await session.close(); });

  it("stacks the halves on a narrow screen, each scaled as a whole to its width", async () => {
    for (const viewport of [phone, smallPhone, narrowDesktop]) {
      const where = named(viewport);
      const page = await openPage(session, viewport);
      const view = await screen(page);
      assert.equal(view.stacked, true, where);
      // The desktop's scroll bar takes its part of the width.
      assert.ok(view.scrollWidth <= view.width && view.width <= viewport.width,
        `${where}: ${view.scrollWidth} px to scroll across`);
      const measured = await boxes(page, main.controls.map((c) => c.name));
      const halves = ["schematic", "results"].map((pane) =>
        main.controls.filter((c) => c.pane === pane && placedByTable(c)));
      for (const half of halves) {
        assertOneScale(half, measured, `${where}, ${half[0].pane}`);
        // As wide as the screen, give or take the margins.
        const left = Math.min(...half.map((c) => measured[c.name].left));
        const right = Math.max(...half.map((c) => measured[c.name].left + measured[c.name].width));
        assert.ok(left >= 0 && right <= view.width && right - left > 0.9 * view.width,
          `${where}, ${half[0].pane}: ${left} to ${right} px`);
      }
      const [schematic, results] = halves.map((half) => half.map((c) => measured[c.name]));
      const schematicBottom = Math.max(...schematic.map((b) => b.top + b.height));
      assert.ok(schematicBottom <= Math.min(...results.map((b) => b.top)), `${where}: halves overlap`);
      // The tool bar spans the screen; the preview lies below the result grid.
      const { ToolBar1, Image2 } = measured;
      assert.deepEqual([ToolBar1.left, ToolBar1.width], [0, view.width], where);
      const grid = main.controls.filter((c) => c.kind === "resultbox").map((c) => measured[c.name]);
      assert.ok(Image2.top >= Math.max(...grid.map((b) => b.top + b.height)), where);
      assert.ok(Image2.left >= 0 && Image2.left + Image2.width <= view.width, where);
      await page.closeContext();
    }
  });

  it("gives fingers 24 px and eyes 12 px on every screen, menus and dialogs included", async () => {
    for (const viewport of [...everyScreen, smallPhone]) {
      const where = named(viewport);
      const page = await openPage(session, viewport);
      const press = (selector) => (viewport.hasTouch ? page.tap(selector) : page.click(selector));
      const check = async (what) => {
        assertTouchableAndReadable(await touchAndText(page), viewport.width, `${where}, ${what}`);
        const view = await screen(page);
        assert.ok(view.scrollWidth <= view.width, `${where}, ${what}: ${view.scrollWidth} px across`);
      };
      await check("window");
      // Grown to 12 px, the captions of either language keep clear of the boxes.
      assert.deepEqual(await captionsUnderBoxes(page), [], `${where}, English`);
      await press("#Button1");
      assert.deepEqual(await captionsUnderBoxes(page), [], `${where}, German`);
      for (const menu of ["File1", "Help1"]) {
        await press(`#${menu} .menutitle`);
        await check(menu);
        if (menu === "File1") await page.keyboard.press("Escape");
      }
      await press("#about1");
      assert.equal(await page.evaluate(() => document.getElementById("Form2").hidden), false);
      await check("About");
      await press("#AboutButton1");
      await setField(page, "B", "");
      assert.equal(await page.evaluate(() => document.getElementById("errorBox").open), true);
      await check("error box");
      await page.closeContext();
    }
  });

  it("keeps the window side by side where it is readable so, as large as the screen allows", async () => {
    // The scale below which a text would be under 12 px or a field or button under 24 px.
    const targets = main.controls.filter((c) => ["field", "button", "imagebutton"].includes(c.kind));
    const readable = Math.max(smallestText / (await layoutTable()).fontPixels,
      smallestTouch / Math.min(...targets.flatMap((c) => [c.width, c.height])));
    for (const viewport of [landscape, desktop, shortDesktop, ...largeScreens]) {
      const where = named(viewport);
      const page = await openPage(session, viewport);
      const view = await screen(page);
      assert.equal(view.stacked, false, where);
      assert.ok(view.scrollWidth <= view.width, `${where}: the page is ${view.scrollWidth} px wide`);
      const measured = await boxes(page, [...main.controls.map((c) => c.name), "Form1"]);
      const scale = assertOneScale(main.controls.filter(placedByTable), measured, where);
      // As large as fits; smaller than the screen only where the readable
      // scale would not fit its height, and then the page scrolls down.
      const form = measured.Form1;
      // Firefox keeps a length in sixtieths of a pixel: the unit's rounding
      // adds up over the window's designed pixels.
      const slack = (designed) => (inFirefox ? 1 + designed / 60 : 1);
      const filledAcross = Math.abs(form.width - view.width) <= slack(main.clientWidth);
      const menu = await page.evaluate(() =>
        parseFloat(getComputedStyle(document.documentElement).getPropertyValue("--menu-units")));
      const filledDown = Math.abs(form.height - view.height) <= slack(main.clientHeight + menu) &&
        view.scrollHeight <= view.height;
      const atReadable = Math.abs(scale - readable) < 0.005 && view.scrollHeight > view.height;
      assert.ok(scale >= readable - 0.005 && (filledAcross || filledDown || atReadable),
        `${where}: scale ${scale}, window ${form.width} x ${form.height} px`);
      // In the screen's middle.
      assert.ok(Math.abs(form.left - (view.width - form.left - form.width)) <= 1, `${where}: at ${form.left}`);
      if (viewport.width === 1920) {
        assert.ok(form.height >= 0.8 * view.height, `${where}: the window is ${form.height} px high`);
      }
      const { Image1, Label4 } = measured;
      assert.ok(Label4.left >= Image1.left + Image1.width && Label4.top < Image1.top + Image1.height,
        `${where}: the result grid is not beside the schematic`);
      await page.closeContext();
    }
  });

  it("keeps the About window and the error box on the screen with their buttons reachable", async () => {
    const tiny = { width: 320, height: 480, ...touch };
    for (const viewport of [phone, smallPhone, tiny, landscape, desktop, shortDesktop, ...largeScreens]) {
      const where = named(viewport);
      const page = await openPage(session, viewport);
      await page.click("#Help1 .menutitle");
      await page.click("#about1");
      const reachable = (window, button) => page.evaluate((w, b, width, height) => {
        const box = document.getElementById(w).getBoundingClientRect();
        const target = document.getElementById(b).getBoundingClientRect();
        const hit = document.elementFromPoint(target.left + target.width / 2, target.top + target.height / 2);
        return { inside: box.left >= 0 && box.top >= 0 && box.right <= width && box.bottom <= height,
          hit: hit?.closest("button")?.id ?? null };
      }, window, button, viewport.width, viewport.height);
      assert.deepEqual(await reachable("Form2", "AboutButton1"), { inside: true, hit: "AboutButton1" }, where);
      await page.click("#AboutButton1");
      assert.equal(await page.evaluate(() => document.getElementById("Form2").hidden), true, where);
      await setField(page, "B", "");
      assert.deepEqual(await reachable("errorBox", "errorOk"), { inside: true, hit: "errorOk" }, where);
      await page.closeContext();
    }
  });

  it("shows the preview by whole device pixels, nearest neighbour", async () => {
    for (const viewport of [phone, smallPhone, landscape, desktop, { ...desktop, deviceScaleFactor: 2 }]) {
      const where = named(viewport);
      const page = await openPage(session, viewport);
      const preview = await page.evaluate(() => {
        const canvas = document.getElementById("Image2");
        const r = canvas.getBoundingClientRect();
        return { ratio: devicePixelRatio, left: r.left + scrollX, top: r.top + scrollY, width: r.width,
          height: r.height, sampling: getComputedStyle(canvas).imageRendering };
      });
      const { ratio } = preview;
      const perPixel = (preview.width * ratio) / 272;
      const whole = (x) => Math.abs(x - Math.round(x)) < 0.05;
      assert.ok(perPixel >= 1 && whole(perPixel), `${where}: ${perPixel} device pixels a pixel`);
      assert.ok(Math.abs((preview.height * ratio) / 192 - perPixel) < 0.05, where);
      assert.ok(whole(preview.left * ratio) && whole(preview.top * ratio), `${where}: corner off the pixels`);
      assert.equal(preview.sampling, "pixelated", where);
      await page.closeContext();
    }
  });

  it("puts no focus outline across a field's text, and none on paper", async () => {
    const page = await openPage(session, desktop);
    // The caret and the selection aside, focus must not change a pixel inside the border.
    // A constructed sheet: the page's Content-Security-Policy refuses inline styles.
    await page.evaluate(() => {
      const sheet = new CSSStyleSheet();
      sheet.replaceSync("input { caret-color: transparent; }");
      document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
    });
    const field = await boxes(page, ["Bot_B"]);
    const { left, top, width, height } = field.Bot_B;
    const inside = { x: left + 1, y: top + 1, width: width - 2, height: height - 2 };
    const around = { x: left - 2, y: top - 2, width: width + 4, height: height + 4 };
    const shoot = async (clip) => PNG.sync.read(await page.screenshot({ clip })).data;
    await page.evaluate(() => {
      const b = document.getElementById("Bot_B");
      b.focus();
      b.setSelectionRange(0, 0);
    });
    const focused = [await shoot(inside), await shoot(around)];
    await page.evaluate(() => document.getElementById("Bot_B").blur());
    const blurred = [await shoot(inside), await shoot(around)];
    assert.ok(focused[0].equals(blurred[0]), "the outline crosses the field's text");
    assert.ok(!focused[1].equals(blurred[1]), "no focus outline at all");
    // (Only Chromium's DevTools protocol emulates paper.)
    if (!inFirefox) {
      await page.focus("#Bot_B");
      await page.emulateMediaType("print");
      assert.equal(await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle),
        "none");
    }
    await page.closeContext();
  });
});

// A real device scale factor: the browser lays out in device pixels and
// draws the canvas where the page put it (emulated scales snap to CSS pixels).
describe("preview on a dense screen", () => {
  let session;
  before(async () => { session = await startBrowser({ deviceScaleFactor: 3 }); });
  after(async () => { await session.close(); });

  it("draws each preview pixel as the same square of device pixels", async () => {
    // Stacked and side by side; a scale factor of 0 keeps the browser's own.
    for (const viewport of [{ width: 500, height: 900 }, { width: 844, height: 390 }]) {
      const where = `${viewport.width} x ${viewport.height}`;
      const page = await openPage(session, { ...viewport, deviceScaleFactor: 0 });
      const bitmap = await previewPixels(page);
      const box = await page.evaluate(() => {
        const canvas = document.getElementById("Image2");
        canvas.scrollIntoView();
        const r = canvas.getBoundingClientRect();
        return { ratio: devicePixelRatio, left: r.left, top: r.top, width: r.width };
      });
      assert.equal(box.ratio, 3, where);
      const shot = PNG.sync.read(await page.screenshot({ captureBeyondViewport: false }));
      const k = Math.round((box.width * box.ratio) / 272);
      const x0 = Math.round(box.left * box.ratio);
      const y0 = Math.round(box.top * box.ratio);
      let differing = 0;
      for (let y = 0; y < 192 * k; ++y) {
        for (let x = 0; x < 272 * k; ++x) {
          const i = ((y0 + y) * shot.width + x0 + x) * 4;
          const j = (Math.floor(y / k) * 272 + Math.floor(x / k)) * 4;
          if (shot.data.readUIntBE(i, 3) !== bitmap.readUIntBE(j, 3)) ++differing;
        }
      }
      assert.equal(differing, 0, `${where}: ${differing} device pixels differ at ${k} a pixel`);
      await page.closeContext();
    }
  });
});
