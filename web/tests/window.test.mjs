// SPDX-License-Identifier: GPL-3.0-or-later
// The page as the main window: start, typing, the error box, the language
// buttons, the About window, printing and a phone's screen.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import {
  closeErrorBox, errorBoxState, fieldNames, firstDifference, labelTexts, onlyInChromium, openPage,
  previewPixels, reference, setField, startBrowser, startTexts,
} from "./support.mjs";

const englishCaptions = {
  Label14: "all measure in millimeter", Label1: "wing:", Label2: "tailplane:", Label3: "total:",
  Label4: "area by dm**2:", Label5: "mean aerodyn. chord:", Label6: "aspect ratio:",
  Label7: "lift slope:", Label8: "aerodynamic center:", Label9: "aerodynamic center by %:",
  Label10: "lever arm:", Label11: "down wash factor:", Label12: "centre of gravity by stab.:",
  Label13: "centre of gravity by stab.:",
};
const germanCaptions = {
  Label14: "alle Angaben in Millimeter", Label1: "Tragfläche:", Label2: "Höhenleitwerk:",
  Label3: "Gesamt:", Label4: "Fläche in dm**2:", Label5: "Bezugstiefe:", Label6: "Streckung:",
  Label7: "Auftriebsanstieg:", Label8: "Neutralpunktlage:", Label9: "Neutralpunkt in %:",
  Label10: "Hebelarm:", Label11: "Abwindfaktor:", Label12: "Schwerpunkt bei Stab.:",
  Label13: "Schwerpunkt bei Stab.:",
};

async function captions(page) {
  return page.evaluate((ids) => Object.fromEntries(ids.map((id) =>
    [id, document.getElementById(id).textContent])), Object.keys(englishCaptions));
}

async function fieldTexts(page) {
  return page.evaluate((names) => names.map((n) => document.getElementById("Bot_" + n).value),
    fieldNames);
}

const focused = (page) => page.evaluate(() => document.activeElement.id);

describe("main window", () => {
  let session;
  before(async () => { session = await startBrowser(); });
  after(async () => { await session.close(); });

  it("starts with the worked example's results, its preview and the focus in Bot_B", async () => {
    const page = await openPage(session);
    const expected = reference({});
    assert.deepEqual(await labelTexts(page), expected.labels);
    // The worked example as the user guide shows it.
    const labels = await labelTexts(page);
    assert.equal(labels.Lab_St, " 28.0");
    assert.equal(labels.Lab_Rhe, "558.7");
    assert.equal(labels.Lab_Emdeda, "0.441");
    assert.equal(labels.Lab_Rsp2, " 72.3");
    assert.equal(labels.Lab_Rsp1, " 89.5");
    assert.deepEqual(firstDifference(await previewPixels(page), expected.preview), null);
    assert.deepEqual(await fieldTexts(page), startTexts);
    const state = await page.evaluate(() => ({
      fileName: document.getElementById("Lab_fname").textContent,
      title: document.title,
      focus: document.activeElement.id,
      selection: [document.activeElement.selectionStart, document.activeElement.selectionEnd],
      label13: document.getElementById("Label13").textContent,
      error: document.getElementById("errorBox").open,
    }));
    assert.deepEqual(state, {
      fileName: "NoName", title: "Kelvane V2.3", focus: "Bot_B", selection: [0, 4],
      label13: "centre of gravity by stab.: ", error: false,
    });
    await page.closeContext();
  });

  it("recalculates on every keystroke and shows a fault in the modal error box", async () => {
    const page = await openPage(session);
    await page.click("#Bot_B", { count: 3 });
    await page.keyboard.type("1500");
    assert.deepEqual(await labelTexts(page), reference({ B: "1500" }).labels);

    // Emptying the span: the first keystroke that leaves "" is a fault.
    for (let i = 0; i < 3; ++i) await page.keyboard.press("Backspace");
    const beforeFault = await labelTexts(page);
    assert.deepEqual(beforeFault, reference({ B: "1" }).labels);
    assert.equal((await errorBoxState(page)).open, false);
    await page.keyboard.press("Backspace");
    const expected = reference({ B: "" });
    assert.deepEqual(await errorBoxState(page), { open: true, text: expected.error });
    assert.equal(await page.evaluate(() => document.querySelector("#errorBox:modal") !== null), true);
    // What the fault left unwritten keeps the texts of the keystroke before.
    assert.deepEqual(await labelTexts(page), { ...beforeFault, ...expected.labels });
    await closeErrorBox(page);
    assert.equal((await errorBoxState(page)).open, false);
    await page.closeContext();
  });

  it("tabs through the fields as they lie on the picture, the tool bar and round", async () => {
    const page = await openPage(session);
    const order = [];
    for (let i = 0; i < 20; ++i) {
      await page.keyboard.press("Tab");
      order.push(await page.evaluate(() => document.activeElement.id));
    }
    assert.deepEqual(order, ["Bot_Li", "Bot_Lk", "Bot_La", "Bot_Vk", "Bot_Sa", "Bot_Va", "Bot_Rh",
      "Bot_Bh", "Bot_Lih", "Bot_Lkh", "Bot_Lah", "Bot_Vkh", "Bot_Sah", "Bot_Vah", "LoadButton",
      "SaveButton", "Button1", "Button2", "Bot_B", "Bot_Li"]);
    await page.closeContext();
  });

  // How the focus enters a field, and what a digit typed then leaves in it.
  // As on the desktop, the whole text is selected on entry by the keyboard
  // (the digit replaces it); a click and the error box's return leave the
  // caret where it is (the digit goes in there).
  const entries = [
    {
      way: "Tab wrapping round from english to B", field: "B", selects: true, async enter(page) {
        await page.keyboard.press("End");
        for (let i = 0; i < 18; ++i) await page.keyboard.press("Tab");
        assert.equal(await focused(page), "Button2");
        await page.keyboard.press("Tab");
      },
    },
    {
      way: "Shift+Tab wrapping round from B to english, then Tab", field: "B", selects: true,
      async enter(page) {
        await page.keyboard.press("End");
        await page.keyboard.down("Shift");
        await page.keyboard.press("Tab");
        await page.keyboard.up("Shift");
        assert.equal(await focused(page), "Button2");
        await page.keyboard.press("Tab");
      },
    },
    {
      way: "Shift+Tab from english on to the last field", field: "Vah", selects: true,
      async enter(page) {
        await page.keyboard.down("Shift");
        for (let i = 0; i < 5; ++i) await page.keyboard.press("Tab");
        await page.keyboard.up("Shift");
      },
    },
    { way: "a click (into Li)", field: "Li", selects: false, enter: (page) => page.click("#Bot_Li") },
    {
      // The minus the user typed stays for the next keystroke.
      way: "the error box giving the focus back", field: "B", selects: false, async enter(page) {
        await page.keyboard.type("-");
        assert.equal((await errorBoxState(page)).open, true);
        await closeErrorBox(page);
      },
    },
  ];
  for (const { way, field, selects, enter } of entries) {
    const what = selects ? "selects the whole text of" : "leaves the caret in";
    it(`${what} a field entered by ${way}`, async () => {
      const page = await openPage(session);
      await enter(page);
      assert.equal(await focused(page), "Bot_" + field);
      const entered = await page.$eval("#Bot_" + field, (input) =>
        ({ text: input.value, selection: [input.selectionStart, input.selectionEnd] }));
      const [start, end] = entered.selection;
      assert.equal(selects, start === 0 && end === entered.text.length && end > 0,
        JSON.stringify(entered));
      if (!selects) assert.equal(start, end);
      await page.keyboard.type("9");
      const expected = selects ? "9" : entered.text.slice(0, start) + "9" + entered.text.slice(end);
      const texts = await fieldTexts(page);
      assert.equal(texts[fieldNames.indexOf(field)], expected);
      assert.deepEqual(await labelTexts(page), reference({ [field]: expected }).labels);
      await page.closeContext();
    });
  }

  it("switches the captions and nothing else with the language buttons", async () => {
    const page = await openPage(session);
    await setField(page, "Bh", "0");
    const labels = await labelTexts(page);
    const preview = await previewPixels(page);
    const fields = await fieldTexts(page);

    for (const [button, expected] of [["#Button1", germanCaptions], ["#Button1", germanCaptions],
      ["#Button2", englishCaptions], ["#Button1", germanCaptions]]) {
      await page.click(button);
      assert.deepEqual(await captions(page), expected, button);
      assert.equal(await page.title(), "Kelvane V2.3");
    }
    assert.deepEqual(await labelTexts(page), labels);
    assert.deepEqual(await fieldTexts(page), fields);
    assert.equal(firstDifference(await previewPixels(page), preview), null);
    await page.closeContext();
  });

  it("shows the About window without blocking the main window; O.K. hides it", async () => {
    const page = await openPage(session);
    const visible = () => page.evaluate(() => !document.getElementById("Form2").hidden);
    assert.equal(await visible(), false);
    await page.click("#Help1 .menutitle");
    await page.click("#about1");
    assert.equal(await visible(), true);
    assert.equal(await page.evaluate(() => document.activeElement.id), "AboutButton1");
    const texts = await page.evaluate(() => [1, 2, 3].map((i) =>
      document.getElementById("AboutLabel" + i).textContent));
    assert.match(texts[0], /^Dieses Programm/);
    assert.match(texts[1], /^This program/);

    // The main window stays usable while the About window is open.
    await setField(page, "B", "1500");
    assert.deepEqual(await labelTexts(page), reference({ B: "1500" }).labels);
    await page.click("#AboutButton1");
    assert.equal(await visible(), false);
    // Back in the main window: one recalculation of the same texts.
    assert.deepEqual(await labelTexts(page), reference({ B: "1500" }).labels);
    assert.equal(await page.evaluate(() => document.getElementById("Lab_fname").textContent), "NoName");

    // The close button hides it as well; Help > About shows it again.
    await page.click("#Help1 .menutitle");
    await page.click("#about1");
    await page.click("#Form2Close");
    assert.equal(await visible(), false);
    await page.click("#Help1 .menutitle");
    await page.click("#about1");
    assert.equal(await visible(), true);
    await page.closeContext();
  });

  it("prints the client area alone at its designed size", { skip: onlyInChromium("print media emulation") },
    async () => {
    const page = await openPage(session);
    await page.evaluate(() => { window.printed = 0; window.print = () => { window.printed += 1; }; });
    await page.click("#File1 .menutitle");
    await page.click("#Print1");
    assert.equal(await page.evaluate(() => window.printed), 1);
    await page.emulateMediaType("print");
    const layout = await page.evaluate(() => ({
      menu: getComputedStyle(document.getElementById("MainMenu1")).display,
      client: document.getElementById("client").getBoundingClientRect().width,
    }));
    assert.deepEqual(layout, { menu: "none", client: 603 });
    await page.closeContext();
  });

  it("fits a phone's screen as a whole and takes touch input", async () => {
    const page = await openPage(session,
      { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    // The page's width: the screen's, less a classic scroll bar where the
    // browser shows one (Firefox's 12 px; a phone's overlays the page).
    const { width, page: pageWidth, scrolled } = await page.evaluate(() => ({
      width: document.getElementById("Form1").getBoundingClientRect().width,
      page: document.documentElement.clientWidth, scrolled: document.documentElement.scrollWidth }));
    assert.ok(pageWidth <= 390 && pageWidth >= 390 - 12, `page ${pageWidth} px wide on a 390 px screen`);
    assert.ok(width <= pageWidth && width > pageWidth - 10, `window ${width} px wide on a ${pageWidth} px page`);
    assert.equal(scrolled, pageWidth);
    await page.tap("#Bot_Bh");
    await page.evaluate(() => document.getElementById("Bot_Bh").select());
    await page.keyboard.type("0");
    assert.deepEqual(await labelTexts(page), reference({ Bh: "0" }).labels);
    await page.closeContext();
  });
});
