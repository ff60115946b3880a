// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard as the desktop window takes it: where the focus goes and what
// it selects, the error box closed by any of its keys, the menu bar and the
// tool bar without a mouse.
import assert from "node:assert/strict";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import {
  answerNameDialog, errorBoxState, labelTexts, openPage, openPageWith, reference, removeFileAccess,
  onlyInChromium, partial, repoRoot, startBrowser,
} from "./support.mjs";

// The focused element's id, and a field's text and selection.
const focused = (page) => page.evaluate(() => document.activeElement.id);
const fieldState = (page, name) => page.$eval("#Bot_" + name, (field) =>
  ({ text: field.value, selection: [field.selectionStart, field.selectionEnd] }));

async function press(page, ...keys) {
  for (const key of keys) await page.keyboard.press(key);
}

// The keys that run a menu item from anywhere: F10 enters the menu bar on
// "File", Right goes on to "Help", Down opens the menu on its first item.
const menuPaths = {
  Load1: ["F10", "ArrowDown"],
  Save1: ["F10", "ArrowDown", "ArrowDown"],
  Saveas1: ["F10", "ArrowDown", "ArrowDown", "ArrowDown"],
  Print1: ["F10", "ArrowUp"],
  about1: ["F10", "ArrowRight", "ArrowDown"],
};

async function runMenuItem(page, id) {
  await press(page, ...menuPaths[id]);
  assert.equal(await focused(page), id);
  await press(page, "Enter");
}

// A page without the File System Access API: Load opens the file chooser and
// Save as the page's own name dialog, as in every browser.
const openPageWithChooser = (session, downloads = null) => openPageWith(session,
  { downloads, beforeLoad: (page) => page.evaluateOnNewDocument(removeFileAccess) });

// Runs `keys`, answers the file chooser they open with `path` and waits for
// the Load to end: the file's name shown, or the error box.
async function loadThrough(page, keys, path) {
  const [chooser] = await Promise.all([page.waitForFileChooser(), keys()]);
  await chooser.accept([path]);
  await page.waitForFunction((name) =>
    document.getElementById("Lab_fname").textContent === name ||
    document.getElementById("errorBox").open, {}, path.slice(path.lastIndexOf("/") + 1));
}

// Runs `keys` and answers the page's own save dialog with `name`, by keyboard.
async function saveThrough(page, keys, name) {
  const answered = answerNameDialog(page, name);
  await keys();
  await answered;
}

describe("keyboard", () => {
  let session;
  before(async () => { session = await startBrowser(); });
  after(async () => { await session.close(); });

  // The keystroke that makes the fault is kept; the box, closed in any of
  // its ways, gives the focus back with the caret behind it, so the typing
  // goes on. Clicks beside the OK button leave the focus on it, and the
  // box's keys work wherever the focus is.
  const closings = [
    { way: "Enter", typed: "-", then: "1500", close: (page) => press(page, "Enter") },
    { way: "Escape", typed: ".", then: "5", close: (page) => press(page, "Escape") },
    {
      // On the press, as the desktop's box takes it, not on the release.
      way: "Space", typed: "-", then: "1500", async close(page) {
        await page.keyboard.down(" ");
        assert.equal((await errorBoxState(page)).open, false);
        await page.keyboard.up(" ");
      },
    },
    { way: "a click on OK", typed: ".", then: "5", close: (page) => page.click("#errorOk") },
    {
      way: "Enter after a click outside it", typed: "-", then: "1500", async close(page) {
        await page.mouse.click(790, 590);
        assert.equal(await focused(page), "errorOk");
        await press(page, "Enter");
      },
    },
    {
      way: "Space after a click on its text", typed: ".", then: "5", async close(page) {
        await page.click("#errorText");
        assert.equal(await focused(page), "errorOk");
        await press(page, " ");
      },
    },
    {
      way: "Escape after a click on its title", typed: "-", then: "1500", async close(page) {
        await page.click("#errorTitle");
        assert.equal(await focused(page), "errorOk");
        await press(page, "Escape");
      },
    },
    {
      // Tab leaves the page's only button for the browser's own controls.
      way: "Enter after Tab", typed: ".", then: "5", async close(page) {
        await press(page, "Tab");
        await press(page, "Enter");
      },
    },
  ];
  for (const { way, typed, then, close } of closings) {
    it(`keeps "${typed}" typed before the error box closed by ${way}`, async () => {
      const page = await openPage(session);
      // B starts with its text selected: the keystroke replaces it.
      await page.keyboard.type(typed);
      assert.deepEqual(await errorBoxState(page),
        { open: true, text: reference({ B: typed }).error });
      await close(page);
      assert.equal((await errorBoxState(page)).open, false);
      assert.equal(await focused(page), "Bot_B");
      assert.deepEqual(await fieldState(page, "B"), { text: typed, selection: [1, 1] });
      await page.keyboard.type(then);
      assert.equal((await fieldState(page, "B")).text, typed + then);
      assert.deepEqual(await labelTexts(page), reference({ B: typed + then }).labels);
      await page.closeContext();
    });
  }

  it("gives the focus back after a failed Load with the field's selection as it was", async () => {
    const page = await openPageWithChooser(session);
    // "1300" with its first digit selected.
    await press(page, "Home");
    await page.keyboard.down("Shift");
    await press(page, "ArrowRight");
    await page.keyboard.up("Shift");
    const overflow = join(repoRoot, "tests/app/data/overflow.dat");
    await loadThrough(page, () => runMenuItem(page, "Load1"), overflow);
    assert.deepEqual(await errorBoxState(page), { open: true, text: reference({}, overflow).error });
    await press(page, "Enter");
    assert.equal(await focused(page), "Bot_B");
    assert.deepEqual(await fieldState(page, "B"), { text: "1300", selection: [0, 1] });
    await page.keyboard.type("2");
    assert.equal((await fieldState(page, "B")).text, "2300");
    await page.closeContext();
  });

  it("enters and leaves the menu bar with F10 or Alt alone and moves in it by arrows", async () => {
    const page = await openPage(session);
    const state = () => page.evaluate(() => ({
      focus: document.activeElement.textContent,
      expanded: [...document.querySelectorAll(".menutitle")].map((t) => t.ariaExpanded),
    }));
    await press(page, "Home", "ArrowRight"); // the caret between "1" and "300"
    // Each key, and the item it leaves the focus on with the two menus' states.
    const closed = ["false", "false"];
    const steps = [
      ["F10", "File", closed], ["ArrowRight", "Help", closed], ["ArrowRight", "File", closed],
      ["ArrowDown", "Load", ["true", "false"]], ["ArrowUp", "Print", ["true", "false"]],
      ["ArrowDown", "Load", ["true", "false"]],
      // With a menu open, Left and Right open the neighbour.
      ["ArrowLeft", "About", ["false", "true"]],
    ];
    for (const [key, focus, expanded] of steps) {
      await press(page, key);
      assert.deepEqual(await state(), { focus, expanded }, key);
    }
    // Escape closes it and the field gets the focus back as it was.
    await press(page, "Escape");
    assert.equal(await focused(page), "Bot_B");
    assert.deepEqual(await fieldState(page, "B"), { text: "1300", selection: [1, 1] });
    assert.deepEqual((await state()).expanded, closed);

    // Alt pressed and released alone: in and out again. With another key
    // between its press and release it does nothing.
    await press(page, "Alt");
    assert.deepEqual(await state(), { focus: "File", expanded: closed });
    await press(page, "Alt");
    assert.equal(await focused(page), "Bot_B");
    await page.keyboard.down("Alt");
    await press(page, "Shift");
    await page.keyboard.up("Alt");
    assert.equal(await focused(page), "Bot_B");
    // F10 toggles as well; the field keeps what it had.
    await press(page, "F10", "F10");
    assert.deepEqual(await fieldState(page, "B"), { text: "1300", selection: [1, 1] });
    await page.closeContext();
  });

  it("runs an item by its access letter; a letter two items share goes between them", async () => {
    const page = await openPage(session);
    await page.evaluate(() => {
      window.printed = 0;
      window.print = () => { window.printed += 1; };
    });
    await press(page, "F10", "ArrowDown");
    const visited = [];
    for (let i = 0; i < 3; ++i) {
      await press(page, "s");
      visited.push(await focused(page));
    }
    assert.deepEqual(visited, ["Save1", "Saveas1", "Save1"]);
    await press(page, "p");
    assert.equal(await page.evaluate(() => window.printed), 1);
    assert.equal(await focused(page), "Bot_B");
    await page.closeContext();
  });

  it("names the menu bar, its menus and items and the tool buttons for assistive technology",
    { skip: onlyInChromium("accessibility tree") }, async () => {
    const page = await openPage(session);
    await press(page, "F10", "ArrowDown");
    const tree = await page.accessibility.snapshot({ interestingOnly: true });
    const nodes = [];
    const walk = (node) => { nodes.push(node); (node.children || []).forEach(walk); };
    walk(tree);
    const named = (role) => nodes.filter((n) => n.role === role).map((n) => n.name);
    assert.deepEqual(named("menubar"), ["Menu"]);
    assert.deepEqual(named("menu"), ["File"]);
    assert.deepEqual(named("menuitem"), ["File", "Load", "Save", "Save as", "Print", "Help"]);
    const file = nodes.find((n) => n.role === "menuitem" && n.name === "File");
    assert.deepEqual([file.haspopup, file.expanded], ["menu", true]);
    const help = nodes.find((n) => n.role === "menuitem" && n.name === "Help");
    assert.deepEqual([help.haspopup, help.expanded], ["menu", false]);
    assert.deepEqual(named("button"), ["Load", "Save as", "deutsch", "english"]);
    await page.closeContext();
  });

  it("tabs from the last field through the tool bar by name and round to B", async () => {
    const page = await openPage(session);
    await page.focus("#Bot_Vah");
    const order = [];
    for (let i = 0; i < 5; ++i) {
      await press(page, "Tab");
      order.push(await focused(page));
    }
    assert.deepEqual(order, ["LoadButton", "SaveButton", "Button1", "Button2", "Bot_B"]);
    // Back again by Shift+Tab; each field entered so has its text selected.
    await page.keyboard.down("Shift");
    for (let i = 0; i < 5; ++i) await press(page, "Tab");
    await page.keyboard.up("Shift");
    assert.equal(await focused(page), "Bot_Vah");
    assert.deepEqual(await fieldState(page, "Vah"), { text: "30", selection: [0, 2] });
    await page.closeContext();
  });

  // Files as downloads and the file chooser: the way every browser has.
  describe("without a mouse", () => {
    let page;
    let downloads;
    before(async () => {
      downloads = mkdtempSync(join(tmpdir(), "kelvane-keys-"));
      page = await openPageWithChooser(session, downloads);
    });
    after(async () => {
      await page.closeContext();
      rmSync(downloads, { recursive: true, force: true });
    });

    // The bytes of the download named `name`, once the browser has it.
    async function downloaded(name) {
      for (let waited = 0; waited < 5000; waited += 50) {
        const names = readdirSync(downloads);
        if (names.includes(name) && !names.some(partial)) return readFileSync(join(downloads, name), "latin1");
        await new Promise((done) => setTimeout(done, 50));
      }
      return null;
    }

    const tailless = join(repoRoot, "tests/app/data/tailless.dat");

    it("loads, saves, saves as, prints and shows About by the menu", async () => {
      await page.evaluate(() => {
        window.printed = 0;
        window.print = () => { window.printed += 1; };
      });
      await press(page, "Home", "ArrowRight"); // B's caret after its first digit
      await loadThrough(page, () => runMenuItem(page, "Load1"), tailless);
      const expected = reference({}, tailless, { save: true });
      assert.deepEqual(await labelTexts(page), expected.labels);
      assert.equal(await focused(page), "Bot_B");

      await runMenuItem(page, "Save1");
      assert.equal(await downloaded("tailless.dat"), expected.saved);

      await saveThrough(page, () => runMenuItem(page, "Saveas1"), "copy");
      assert.equal(await downloaded("copy.dat"), expected.saved);
      assert.equal(await page.$eval("#Lab_fname", (label) => label.textContent), "copy.dat");

      await runMenuItem(page, "Print1");
      assert.equal(await page.evaluate(() => window.printed), 1);
      assert.equal(await focused(page), "Bot_B");

      // From the next field, its text selected by Tab.
      await press(page, "Tab");
      await runMenuItem(page, "about1");
      assert.equal(await page.$eval("#Form2", (about) => about.hidden), false);
      assert.equal(await focused(page), "AboutButton1");
      await press(page, "Enter");
      assert.equal(await page.$eval("#Form2", (about) => about.hidden), true);
      // Back in the main window: the field as it was.
      assert.equal(await focused(page), "Bot_Li");
      assert.deepEqual(await fieldState(page, "Li"), { text: " 220", selection: [0, 4] });
    });

    it("loads and saves as by the tool buttons reached by Tab", async () => {
      await page.focus("#Bot_Vah");
      await press(page, "Tab");
      assert.equal(await focused(page), "LoadButton");
      await loadThrough(page, () => press(page, "Enter"), tailless);
      await press(page, "Tab");
      assert.equal(await focused(page), "SaveButton");
      await saveThrough(page, () => press(page, " "), "tabbed");
      assert.equal(await downloaded("tabbed.dat"), reference({}, tailless, { save: true }).saved);
    });
  });
});
