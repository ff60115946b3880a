// SPDX-License-Identifier: GPL-3.0-or-later
// Load through the file picker and Save / Save as as downloads named in the
// page's own dialog, as in a browser without the File System Access API: the
// same reading rules and exactly the bytes the desktop's Save writes.
import assert from "node:assert/strict";
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, afterEach, before, beforeEach, describe, it } from "node:test";
import {
  answerNameDialog, closeErrorBox, errorBoxState, fieldNames, labelTexts, openPageWith, reference,
  partial, removeFileAccess, repoRoot, setField, startBrowser, startTexts, watchDownloads,
} from "./support.mjs";

// The start values as the desktop's Save writes them: 90 bytes.
const startFile = "1300\r\n   0\r\n 220\r\n 210\r\n   0\r\n -30\r\n   0\r\n 415\r\n  50\r\n 160\r\n" +
  " 110\r\n  40\r\n  20\r\n  30\r\n 360\r\n";

async function fieldTexts(page) {
  return page.evaluate((names) => names.map((n) => document.getElementById("Bot_" + n).value),
    fieldNames);
}

const fileNameLabel = (page) =>
  page.evaluate(() => document.getElementById("Lab_fname").textContent);

describe("parameter files", () => {
  let session;
  let page;
  let downloads;
  let begun; // the names of the downloads the browser began, in order, when called
  let fixtures;
  let prompts; // the browser's own dialogs the page opened: none

  before(async () => {
    session = await startBrowser();
    fixtures = mkdtempSync(join(tmpdir(), "kelvane-files-"));
  });
  after(async () => {
    await session.close();
    rmSync(fixtures, { recursive: true, force: true });
  });
  beforeEach(async () => {
    if (page) await page.closeContext();
    prompts = [];
    downloads = mkdtempSync(join(fixtures, "downloads-"));
    page = await openPageWith(session, { downloads, beforeLoad: async (fresh) => {
      await fresh.evaluateOnNewDocument(removeFileAccess);
      fresh.on("dialog", (dialog) => {
        prompts.push(dialog.message());
        return dialog.dismiss();
      });
    } });
    begun = await watchDownloads(page, downloads);
  });
  afterEach(() => assert.deepEqual(prompts, []));

  // The one file the page handed to the browser, as name and bytes.
  async function downloaded() {
    for (let waited = 0; waited < 5000; waited += 50) {
      const all = readdirSync(downloads);
      const names = all.filter((n) => !partial(n));
      if (names.length > 0 && names.length === all.length) {
        assert.equal(names.length, 1, names.join(", "));
        return { name: names[0], bytes: readFileSync(join(downloads, names[0]), "latin1") };
      }
      await new Promise((done) => setTimeout(done, 50));
    }
    return null;
  }

  // The downloads begun up to the one named `last`. The browser reports them
  // in order, so any asked for before it are among them. (A second file of
  // the same name overwrites the first in the download folder.)
  async function begunUpTo(last) {
    for (let waited = 0; waited < 5000 && !begun().includes(last); waited += 50) {
      await new Promise((done) => setTimeout(done, 50));
    }
    return begun();
  }

  async function load(path) {
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#LoadButton")]);
    await chooser.accept([path]);
    await page.waitForFunction((name) =>
      document.getElementById("Lab_fname").textContent === name ||
      document.getElementById("errorBox").open, {}, path.slice(path.lastIndexOf("/") + 1));
  }

  it("Save under NoName asks for a name, adds .dat and downloads the desktop's 90 bytes", async () => {
    await page.click("#File1 .menutitle");
    await page.click("#Save1");
    const shown = await answerNameDialog(page, "glider");
    assert.equal(reference({}, null, { save: true }).saved, startFile);
    assert.deepEqual(await downloaded(), { name: "glider.dat", bytes: startFile });
    assert.equal(await fileNameLabel(page), "glider.dat");
    // Both dialogs offer the desktop's filter; the name field has the focus.
    assert.deepEqual(shown, { proposed: "", type: "Kelvane Files (*.dat)",
      focused: "SaveDialog1Name" });
    assert.equal(await page.$eval("#OpenDialog1", (picker) => picker.accept), ".dat");
  });

  it("Save as keeps a name with an extension; a cancelled one writes nothing", async () => {
    await page.click("#SaveButton");
    await answerNameDialog(page, null);
    assert.equal(await downloaded(), null);
    assert.equal(await fileNameLabel(page), "NoName");

    await page.click("#SaveButton");
    await answerNameDialog(page, "model.txt");
    assert.deepEqual(await downloaded(), { name: "model.txt", bytes: startFile });
    assert.equal(await fileNameLabel(page), "model.txt");
  });

  it("a Save as cancelled after one that wrote a file downloads nothing", async () => {
    await page.click("#SaveButton");
    await answerNameDialog(page, "model");
    assert.deepEqual(await downloaded(), { name: "model.dat", bytes: startFile });
    await page.click("#SaveButton");
    // The dialog proposes the name chosen in it last.
    assert.equal((await answerNameDialog(page, null)).proposed, "model.dat");
    assert.equal(await fileNameLabel(page), "model.dat");
    await page.click("#SaveButton");
    await answerNameDialog(page, "later");
    assert.deepEqual(await begunUpTo("later.dat"), ["model.dat", "later.dat"]);
  });

  it("Save after typing writes what the desktop's Save writes for the same texts", async () => {
    // Without a tailplane the calculation leaves its fields unread.
    const sets = { B: "12.5", Vk: "-2.5", Bh: "0", Sah: "77", Rh: "500" };
    for (const [name, text] of Object.entries(sets)) await setField(page, name, text);
    await page.click("#SaveButton");
    await answerNameDialog(page, "typed");
    const expected = reference(sets, null, { save: true }).saved;
    assert.deepEqual(await downloaded(), { name: "typed.dat", bytes: expected });
  });

  it("loads a file by the reading rules and saves it back as the desktop does", async () => {
    // Line ends of every kind, a fraction, a line too many.
    const path = join(fixtures, "mixed.dat");
    writeFileSync(path, "1500\r 300\r\n 220.4\r\n 150\n   0\r\n -30\r\n  12.7\r\n 415\r\n" +
      "  50\r\n 160\r\n 110\r\n  40\r\n  20\r\n  30\r\n 360\r\nignored\r\n", "latin1");
    await load(path);
    assert.equal((await errorBoxState(page)).open, false);
    assert.equal(await fileNameLabel(page), "mixed.dat");
    const expected = reference({}, path, { save: true });
    assert.deepEqual(await labelTexts(page), expected.labels);
    // The fields show whole numbers, exactly the lines Save writes of them.
    const fields = await fieldTexts(page);
    assert.equal(fields.map((f) => f + "\r\n").join(""), expected.saved);
    assert.deepEqual([fields[2], fields[6]], [" 220", "  13"]);

    await page.click("#File1 .menutitle");
    await page.click("#Save1");
    assert.deepEqual(await downloaded(), { name: "mixed.dat", bytes: expected.saved });
  });

  it("loads the desktop's own fixture files with the desktop's results", async () => {
    const tailless = join(repoRoot, "tests/app/data/tailless.dat");
    await load(tailless);
    assert.equal((await errorBoxState(page)).open, false);
    assert.deepEqual(await labelTexts(page), reference({}, tailless).labels);
    assert.equal(await fileNameLabel(page), "tailless.dat");

    // A value beyond a double: the error box, and nothing but the file name
    // changes; its label names the file Save would now write.
    const overflow = join(repoRoot, "tests/app/data/overflow.dat");
    const labels = await labelTexts(page);
    const fields = await fieldTexts(page);
    await load(overflow);
    assert.deepEqual(await errorBoxState(page), { open: true, text: reference({}, overflow).error });
    await closeErrorBox(page);
    assert.deepEqual(await fieldTexts(page), fields);
    assert.deepEqual(await labelTexts(page), labels);
    assert.equal(await fileNameLabel(page), "overflow.dat");
  });

  it("reads a file far larger than the core's starting memory", async () => {
    // One line of 24 million digits: a span beyond any double.
    const path = join(fixtures, "huge.dat");
    writeFileSync(path, "1".repeat(24e6));
    await load(path);
    assert.deepEqual(await errorBoxState(page), { open: true, text: reference({}, path).error });
  });

  it("a cancelled picker reads nothing and keeps the fields", async () => {
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#LoadButton")]);
    await chooser.cancel();
    assert.deepEqual(await fieldTexts(page), startTexts);
    assert.equal(await fileNameLabel(page), "NoName");
    assert.equal((await errorBoxState(page)).open, false);
  });
});
