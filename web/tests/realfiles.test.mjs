// SPDX-License-Identifier: GPL-3.0-or-later
// Real files and the design as a link: with the File System Access API Load
// keeps the picked file and Save writes it back; without it Save downloads
// under a name asked in the page's own dialog; the address's fragment holds
// the field texts.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import {
  answerNameDialog, errorBoxState, fieldNames, labelTexts, openPageWith, reference,
  removeFileAccess, setField, startBrowser, startTexts, watchDownloads,
} from "./support.mjs";

const startFile = reference({}, null, { save: true }).saved;
const dialogType = "Kelvane Files (*.dat)";
const pickerTypes = [{ description: dialogType, accept: { "application/octet-stream": [".dat"] } }];

const fieldTexts = (page) => page.evaluate((names) =>
  names.map((n) => document.getElementById("Bot_" + n).value), fieldNames);
const fileNameLabel = (page) =>
  page.evaluate(() => document.getElementById("Lab_fname").textContent);

// Stand-ins for the browser's pickers, run before the page's script: the
// test says what the next picker answers (null cancels it) and reads what
// the page asked for and wrote, file by file.
function fakeFileAccess() {
  const files = { openOptions: [], saveOptions: [], written: [], nextOpen: null, nextSave: null,
    refuseWrite: null };
  window.fakeFiles = files;
  const latin1 = (bytes) => Array.from(bytes, (b) => String.fromCharCode(b)).join("");
  const handle = (name, text) => ({
    kind: "file",
    name,
    async getFile() {
      return new File([Uint8Array.from(text, (c) => c.charCodeAt(0))], name);
    },
    async createWritable() {
      if (files.refuseWrite) throw new DOMException("refused", files.refuseWrite);
      const chunks = [];
      return {
        async write(data) { chunks.push(data); },
        async close() {
          files.written.push({ name, bytes: latin1(new Uint8Array(await new Blob(chunks).arrayBuffer())) });
        },
        async abort() {},
      };
    },
  });
  window.showOpenFilePicker = async (options) => {
    files.openOptions.push(options);
    if (!files.nextOpen) throw new DOMException("cancelled", "AbortError");
    return [handle(files.nextOpen.name, files.nextOpen.text)];
  };
  window.showSaveFilePicker = async (options) => {
    files.saveOptions.push(options);
    if (!files.nextSave) throw new DOMException("cancelled", "AbortError");
    return handle(files.nextSave, "");
  };
}

const fakeFiles = (page) => page.evaluate(() => JSON.parse(JSON.stringify(window.fakeFiles)));
const setFake = (page, key, value) =>
  page.evaluate((k, v) => { window.fakeFiles[k] = v; }, key, value);

async function menu(page, item) {
  await page.click("#File1 .menutitle");
  await page.click("#" + item);
}

// Downloads the browser began in `page`, and every dialog of the browser's
// own (window.prompt and the like), which the page must never open.
async function watch(page) {
  const begun = await watchDownloads(page, page.downloads);
  const seen = { browserDialogs: [] };
  Object.defineProperty(seen, "downloads", { get: begun, enumerable: true });
  page.on("dialog", (dialog) => {
    seen.browserDialogs.push(dialog.message());
    return dialog.dismiss();
  });
  return seen;
}

// Downloads go into a folder of the run, removed with it.
const downloadFolder = () => mkdtempSync(join(tmpdir(), "kelvane-downloads-"));

async function downloadsBegun(seen, count) {
  for (let waited = 0; waited < 5000 && seen.downloads.length < count; waited += 50) {
    await new Promise((done) => setTimeout(done, 50));
  }
}

async function until(page, predicate, ...args) {
  await page.waitForFunction(predicate, { timeout: 5000 }, ...args);
}

let session;
before(async () => { session = await startBrowser(); });
after(async () => { await session.close(); });

describe("real files through the File System Access API", () => {
  let fixtures;
  before(() => { fixtures = mkdtempSync(join(tmpdir(), "kelvane-realfiles-")); });
  after(() => rmSync(fixtures, { recursive: true, force: true }));

  const open = () => openPageWith(session, { downloads: downloadFolder(),
    beforeLoad: (page) => page.evaluateOnNewDocument(fakeFileAccess) });

  it("Save writes the loaded file back with the desktop's bytes", async () => {
    const page = await open();
    const seen = await watch(page);
    // Mixed line ends and a fraction, so that the bytes written differ from the ones read.
    const text = "1500\r 300\r\n 220.4\r\n 150\n   0\r\n -30\r\n  12.7\r\n 415\r\n  50\r\n 160\r\n" +
      " 110\r\n  40\r\n  20\r\n  30\r\n 360\r\n";
    const path = join(fixtures, "glider.dat");
    writeFileSync(path, text, "latin1");
    await setFake(page, "nextOpen", { name: "glider.dat", text });
    await page.click("#LoadButton");
    await until(page, () => document.getElementById("Lab_fname").textContent === "glider.dat");
    assert.deepEqual(await labelTexts(page), reference({}, path).labels);

    // A Load cancelled in its picker keeps the file opened before.
    await setFake(page, "nextOpen", null);
    await page.click("#LoadButton");
    await until(page, () => window.fakeFiles.openOptions.length === 2);
    await setField(page, "Li", "231.5");
    await menu(page, "Save1");
    await until(page, () => window.fakeFiles.written.length > 0);
    const files = await fakeFiles(page);
    assert.deepEqual(files.written,
      [{ name: "glider.dat", bytes: reference({ Li: "231.5" }, path, { save: true }).saved }]);
    assert.deepEqual(files.openOptions, [{ types: pickerTypes }, { types: pickerTypes }]);
    assert.deepEqual(files.saveOptions, []);
    assert.deepEqual(seen, { downloads: [], browserDialogs: [] });
    assert.equal((await errorBoxState(page)).open, false);
    await page.closeContext();
  });

  it("Save as goes through the save picker, and later Saves write the file it chose", async () => {
    const page = await open();
    const seen = await watch(page);
    // Save under NoName asks first; a cancelled picker writes nothing.
    await menu(page, "Save1");
    await until(page, () => window.fakeFiles.saveOptions.length === 1);
    assert.equal(await fileNameLabel(page), "NoName");

    await setFake(page, "nextSave", "model.dat");
    await page.click("#SaveButton");
    await until(page, () => window.fakeFiles.written.length === 1);
    assert.equal(await fileNameLabel(page), "model.dat");

    await setField(page, "B", "1400");
    await menu(page, "Save1");
    await until(page, () => window.fakeFiles.written.length === 2);

    // Save as proposes the name chosen in it last.
    await setFake(page, "nextSave", "other.dat");
    await menu(page, "Saveas1");
    await until(page, () => window.fakeFiles.written.length === 3);

    const files = await fakeFiles(page);
    const typed = reference({ B: "1400" }, null, { save: true }).saved;
    assert.deepEqual(files.written, [{ name: "model.dat", bytes: startFile },
      { name: "model.dat", bytes: typed }, { name: "other.dat", bytes: typed }]);
    assert.deepEqual(files.saveOptions, [{ types: pickerTypes }, { types: pickerTypes },
      { types: pickerTypes, suggestedName: "model.dat" }]);
    assert.equal(await fileNameLabel(page), "other.dat");
    assert.deepEqual(seen, { downloads: [], browserDialogs: [] });
    await page.closeContext();
  });

  it("a cancelled open picker reads nothing; a refused write shows the error box", async () => {
    const page = await open();
    await page.click("#LoadButton");
    await until(page, () => window.fakeFiles.openOptions.length === 1);
    assert.deepEqual(await fieldTexts(page), startTexts);
    assert.equal(await fileNameLabel(page), "NoName");
    assert.equal((await errorBoxState(page)).open, false);

    await setFake(page, "nextOpen", { name: "locked.dat", text: startFile });
    await setFake(page, "refuseWrite", "NotAllowedError");
    await page.click("#LoadButton");
    await until(page, () => document.getElementById("Lab_fname").textContent === "locked.dat");
    await menu(page, "Save1");
    await until(page, () => document.getElementById("errorBox").open);
    assert.deepEqual(await errorBoxState(page), { open: true, text: "Dateizugriff verweigert." });
    assert.deepEqual((await fakeFiles(page)).written, []);
    await page.closeContext();
  });
});

describe("saving without the File System Access API", () => {
  it("names the download in the page's dialog, by keyboard, never by window.prompt", async () => {
    const page = await openPageWith(session, { downloads: downloadFolder(), beforeLoad: (fresh) =>
      fresh.evaluateOnNewDocument(removeFileAccess) });
    const seen = await watch(page);
    assert.equal(await page.evaluate(() => "showSaveFilePicker" in window), false);

    // Tab to Cancel and Enter: nothing is saved, and the dialog proposes nothing yet.
    await page.click("#SaveButton");
    await page.waitForSelector("#SaveDialog1[open]");
    await page.keyboard.press("Tab");
    await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement.id), "SaveDialog1Cancel");
    await page.keyboard.press("Enter");
    await page.waitForSelector("#SaveDialog1:not([open])");
    assert.equal(await fileNameLabel(page), "NoName");

    await menu(page, "Save1");
    const shown = await answerNameDialog(page, "glider");
    assert.deepEqual(shown, { proposed: "", type: dialogType, focused: "SaveDialog1Name" });
    await downloadsBegun(seen, 1);
    assert.equal(await fileNameLabel(page), "glider.dat");

    // The next one proposes that name, selected: typing replaces it.
    await page.click("#SaveButton");
    await page.waitForSelector("#SaveDialog1[open]");
    await page.keyboard.type("plane");
    await page.keyboard.press("Enter");
    await downloadsBegun(seen, 2);
    assert.deepEqual(seen, { downloads: ["glider.dat", "plane.dat"], browserDialogs: [] });
    await page.closeContext();
  });

  it("a name too long for a download says so and keeps the name shown", async () => {
    const page = await openPageWith(session, { downloads: downloadFolder(), beforeLoad: (fresh) =>
      fresh.evaluateOnNewDocument(removeFileAccess) });
    const seen = await watch(page);
    const saveAs = async (name) => {
      const answered = answerNameDialog(page, name);
      await page.click("#SaveButton");
      await answered;
    };
    // With ".dat" 244 bytes in UTF-8, two for each "ü": the longest a download takes.
    const longest = "ü".repeat(120);
    await saveAs(longest);
    await downloadsBegun(seen, 1);
    assert.equal(await fileNameLabel(page), longest + ".dat");

    await saveAs(longest + "x");
    await until(page, () => document.getElementById("errorBox").open);
    // 37: a name too long (ENAMETOOLONG) in the numbers of the web's C library.
    assert.deepEqual(await errorBoxState(page), { open: true, text: "E/A-Fehler 37." });
    assert.equal(await fileNameLabel(page), longest + ".dat");
    // Save tries the refused name again, as after a failed write on the desktop.
    await page.click("#errorOk");
    await menu(page, "Save1");
    await until(page, () => document.getElementById("errorBox").open);
    assert.equal(await fileNameLabel(page), longest + ".dat");
    assert.deepEqual(seen, { downloads: [longest + ".dat"], browserDialogs: [] });
    await page.closeContext();
  });
});

describe("the design in the address", () => {
  const openAt = (hash) => openPageWith(session, { hash });
  const startsWith = (sets) =>
    startTexts.map((text, i) => (fieldNames[i] in sets ? sets[fieldNames[i]] : text));

  it("a page opened with a fragment starts with its texts", async () => {
    const page = await openAt("#B=1500&Bh=0");
    assert.deepEqual(await fieldTexts(page), startsWith({ B: "1500", Bh: "0" }));
    assert.deepEqual(await labelTexts(page), reference({ B: "1500", Bh: "0" }).labels);
    assert.equal((await errorBoxState(page)).open, false);
    // The address then holds every field's text.
    const full = "#" + fieldNames.map((n, i) => `${n}=${startsWith({ B: "1500", Bh: "0" })[i]}`)
      .join("&");
    await until(page, (hash) => location.hash === hash, full);
    await page.closeContext();
  });

  it("typing replaces the fragment, and the link opens the same design", async () => {
    const page = await openAt("");
    const entries = await page.evaluate(() => history.length);
    // A text with the fragment's own separators and a letter beyond ASCII.
    const typed = "1 2&B=#%ü";
    await page.focus("#Bot_Li");
    await page.keyboard.down("Control");
    await page.keyboard.press("KeyA");
    await page.keyboard.up("Control");
    await page.keyboard.type(typed);
    // Two changes at once: the address still ends with the last texts.
    await page.evaluate(() => {
      const span = document.getElementById("Bot_B");
      for (const text of ["1", "1401"]) {
        span.value = text;
        span.dispatchEvent(new Event("input", { bubbles: true }));
      }
    });
    await until(page, () => location.hash.startsWith("#B=1401&") &&
      location.hash.includes("&Li=1%202%26B%3D%23%25%C3%BC&"));
    assert.equal(await page.evaluate(() => history.length), entries);

    const link = await page.evaluate(() => location.hash);
    const opened = await openAt(link);
    const sets = { B: "1401", Li: typed };
    assert.deepEqual(await fieldTexts(opened), startsWith(sets));
    assert.deepEqual(await labelTexts(opened), reference(sets).labels);
    await opened.closeContext();
    await page.closeContext();
  });

  it("following another link loads its design, and going back shows the one before", async () => {
    const page = await openAt("#B=1500");
    const entries = await page.evaluate(() => history.length);
    const shows = async (sets) => {
      await until(page, (b) => document.getElementById("Bot_B").value === b, sets.B);
      assert.deepEqual(await fieldTexts(page), startsWith(sets));
      assert.deepEqual(await labelTexts(page), reference(sets).labels);
    };
    // A link followed in the same tab adds an entry to the history.
    await page.evaluate(() => { location.hash = "#Bh=0&B=1800"; });
    await shows({ B: "1800", Bh: "0" });
    assert.equal(await page.evaluate(() => history.length), entries + 1);
    await page.evaluate(() => history.back());
    await shows({ B: "1500" });
    // A design that faults ends in the error box, as a Load of it would.
    await page.evaluate(() => { location.hash = "#B=0"; });
    await until(page, () => document.getElementById("errorBox").open);
    assert.equal((await errorBoxState(page)).text, reference({ B: "0" }).error);
    await page.closeContext();
  });

  it("a fragment that is not a design gives the start values", async () => {
    const start = reference({}).labels;
    const page = await openAt("");
    for (const hash of ["#garbage", "#B=1500&Wing=3", "#B=%E0%A4%A", "#B=1500&B=1600",
      "#B=1500&&Bh=0"]) {
      // A new document each time: a fragment alone would not load the page again.
      await page.goto("about:blank");
      await page.goto(session.url + hash, { waitUntil: "load" });
      await page.waitForSelector("html[data-ready]");
      assert.deepEqual(await fieldTexts(page), startTexts, hash);
      assert.deepEqual(await labelTexts(page), start, hash);
      assert.equal((await errorBoxState(page)).open, false, hash);
    }
    await page.closeContext();
  });
});
