// SPDX-License-Identifier: GPL-3.0-or-later
// The page's controls are the table's: the build writes every control of
// both windows, the menus, and their words into the page, with the start
// texts' results before the core has loaded; every field and button is
// named in the language shown.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { after, before, describe, it } from "node:test";
import { serve } from "../tools/serve.mjs";
import { stamp } from "../tools/stamp.mjs";
import {
  calculatorPath, fieldNames, layoutTable, onlyInChromium, openPage, partsRoot, reference, repoRoot, setField,
  startBrowser, startTexts, wasmRoot,
} from "./support.mjs";

const elementId = (window, name) => (window === "Form2" ? "About" + name : name);
const withoutMarker = (text) => text.replace("&", "");

// What the page shows of each control of a window: its id, text, and
// what a field holds.
async function shownControls(page, windowSelector) {
  return page.evaluate((selector) => [...document.querySelectorAll(`${selector} [data-pane]`)]
    .map((element) => ({ id: element.id, text: element.tagName === "INPUT" ? null : element.textContent })),
  windowSelector);
}

// Role and name as Chromium's accessibility tree holds them.
async function accessibleName(page, id) {
  const element = await page.$("#" + id);
  assert.ok(element, `no element ${id}`);
  const node = await page.accessibility.snapshot({ root: element, interestingOnly: false });
  return node.name;
}

// A page whose core never arrives: it shows what the build wrote.
async function openWithoutCore(session, url = session.url, viewport = null) {
  const context = await session.browser.createBrowserContext();
  const page = await context.newPage();
  if (viewport) await page.setViewport(viewport);
  await page.setRequestInterception(true);
  page.on("request", (request) => {
    if (/kelvane-core\.(js|wasm)$/.test(new URL(request.url()).pathname)) request.abort();
    else request.continue();
  });
  await page.goto(url, { waitUntil: "load" });
  // A page without its build's core reloads once, then stays without a window's script.
  await page.waitForFunction(() => "mixed" in document.documentElement.dataset);
  page.closeContext = () => context.close();
  return page;
}

describe("controls from the table", () => {
  let session;
  let table;
  before(async () => {
    session = await startBrowser();
    table = await layoutTable();
  });
  after(async () => { await session.close(); });

  it("keeps only the frame in the source page", () => {
    const source = readFileSync(join(repoRoot, "web/site/index.html"), "utf8");
    const ids = [...source.matchAll(/\bid="([^"]+)"/g)].map(([, id]) => id);
    const controls = table.windows.flatMap((w) => w.controls.map((c) => elementId(w.name, c.name)));
    assert.deepEqual(ids.filter((id) => controls.includes(id)), []);
    assert.deepEqual(ids.sort(), ["Form1", "Form2", "OpenDialog1", "SaveDialog1", "client", "errorBox"]);
  });

  it("writes every control of both windows and nothing else, with the table's texts", async () => {
    const page = await openWithoutCore(session);
    for (const [window, selector] of [[table.windows[0], "#client"], [table.windows[1], ".aboutclient"]]) {
      const shown = await shownControls(page, selector);
      assert.deepEqual(shown.map((c) => c.id).sort(),
        window.controls.map((c) => elementId(window.name, c.name)).sort(), window.name);
      for (const control of window.controls.filter((c) => ["label", "button"].includes(c.kind))) {
        const id = elementId(window.name, control.name);
        assert.equal(shown.find((c) => c.id === id).text, withoutMarker(control.text), id);
      }
    }
    // A text in one language only says which, for a reader.
    const inOneLanguage = table.windows.flatMap((w) => w.controls.filter((c) => c.word in table.textLanguages)
      .map((c) => [elementId(w.name, c.name), table.textLanguages[c.word]]));
    assert.ok(inOneLanguage.length > 0);
    for (const [id, code] of inOneLanguage) {
      assert.equal(await page.$eval("#" + id, (e) => e.lang), code, id);
    }
    await page.closeContext();
  });

  it("writes the menu bar's menus and items in the table's order, with their access letters", async () => {
    const page = await openWithoutCore(session);
    const menus = await page.evaluate(() => [...document.querySelectorAll("#MainMenu1 .menu")].map((menu) => ({
      name: menu.id,
      title: menu.querySelector(".menutitle").textContent,
      items: [...menu.querySelectorAll(".items button")].map((item) =>
        ({ name: item.id, text: item.textContent, letter: item.querySelector("u")?.textContent ?? null })),
    })));
    const letter = (text) => (text.includes("&") ? text[text.indexOf("&") + 1] : null);
    assert.deepEqual(menus, table.windows[0].menuBar.menus.map((menu) => ({
      name: menu.name,
      title: withoutMarker(menu.text),
      items: menu.items.map((item) => ({ name: item.name, text: withoutMarker(item.text), letter: letter(item.text) })),
    })));
    await page.closeContext();
  });

  it("shows the start texts, their results and the file name before the core has loaded", async () => {
    const page = await openWithoutCore(session);
    const shown = await page.evaluate(() => ({
      ready: document.documentElement.dataset.ready ?? null,
      fields: [...document.querySelectorAll("#client input")].map((i) => [i.id, i.value]),
      boxes: [...document.querySelectorAll("#client .box")].map((b) => [b.id, b.textContent]),
      fileName: document.getElementById("Lab_fname").textContent,
    }));
    assert.equal(shown.ready, null, "the page started without its core");
    const [main] = table.windows;
    const fieldOf = (id) => main.controls.find((c) => c.name === id).parameter;
    assert.deepEqual(Object.fromEntries(shown.fields.map(([id, value]) => [fieldOf(id), value])),
      Object.fromEntries(fieldNames.map((name, i) => [name, startTexts[i]])));
    const { labels } = reference({});
    const boxResult = (id) => main.controls.find((c) => c.name === id).result;
    for (const [id, text] of shown.boxes) assert.equal(text, labels[boxResult(id)], id);
    assert.equal(shown.fileName, "NoName");
    await page.closeContext();
  });

  it("names every field and button in the language of each language button",
    { skip: onlyInChromium("accessibility tree") }, async () => {
    const page = await openPage(session);
    const [main, about] = table.windows;
    const named = main.controls.filter((c) => c.kind === "field" || c.kind === "imagebutton");
    const english = table.words[table.languages[0].code];
    for (const { code, button } of table.languages) {
      await page.click("#" + button);
      const words = table.words[code];
      assert.equal(await page.evaluate(() => document.documentElement.lang), code);
      for (const control of named) {
        const name = await accessibleName(page, control.name);
        assert.equal(name, words[control.nameWord], `${control.name} in ${code}`);
        // Every field's name is written anew in each language.
        if (code !== table.languages[0].code && control.kind === "field") {
          assert.notEqual(name, english[control.nameWord], `${control.name} in ${code}`);
        }
      }
      for (const control of main.controls.filter((c) => c.kind === "button")) {
        assert.equal(await accessibleName(page, control.name), words[control.word], control.name);
      }
      // A closed menu's items are in no accessibility tree: their text names them.
      for (const item of main.menuBar.menus.flatMap((m) => m.items)) {
        assert.equal(await page.$eval("#" + item.name, (b) => b.textContent), withoutMarker(words[item.word]),
          item.name);
      }
      assert.equal(await page.$eval("#Form2Close", (b) => b.getAttribute("aria-label")),
        words["page.aboutClose"]);
      assert.equal(await page.$eval("#Form2Title", (t) => t.textContent), words[about.titleWord]);
      assert.equal(await page.$eval("#errorOk", (b) => b.textContent), words[table.errorBox.button.word]);
      // The page's own save dialog stands in for the system's file dialog:
      // its words stay those of the first language whichever button was pressed.
      const dialogTexts = await page.$$eval("#SaveDialog1 :is(span, label, button)", (all) =>
        all.map((e) => e.textContent));
      const dialogWords = Object.keys(words).filter((key) => key.startsWith("page.saveDialog."));
      assert.ok(dialogWords.length >= 5);
      for (const key of dialogWords) assert.ok(dialogTexts.includes(english[key]), `${key} in ${code}`);
      assert.equal(await page.title(), words[main.titleWord]);
    }
    await page.closeContext();
  });
});

// The test-only table with one more result row and a third language, as the
// build tree's host program writes it (beside kelvane-calc's build).
function changedTable() {
  const program = resolve(dirname(calculatorPath()), "../tests/web/changed_table_json");
  if (!existsSync(program)) throw new Error(`${program} is not built (cmake --build --preset release)`);
  const run = spawnSync(program, { encoding: "utf8" });
  assert.equal(run.status, 0, run.stderr);
  return run.stdout;
}

// The page the build writes from `tableJson`, in a copy of the site.
function buildPageFrom(tableJson) {
  const temporary = (name) => mkdtempSync(join(tmpdir(), `kelvane-${name}-`));
  const [parts, tools, site] = [temporary("parts"), temporary("table"), temporary("site")];
  cpSync(partsRoot, parts, { recursive: true });
  const table = JSON.parse(tableJson);
  // page.mjs runs the build's twin of the core found beside the table.
  const tableFile = join(tools, "table.json");
  writeFileSync(tableFile, tableJson);
  for (const name of ["kelvane-core-build.js", "kelvane-core-build.wasm"]) {
    cpSync(join(wasmRoot, name), join(tools, name));
  }
  const frame = join(tools, "frame.html");
  writeFileSync(frame, readFileSync(join(repoRoot, "web/site/index.html"), "utf8")
    .replaceAll("@KELVANE_WINDOW_TITLE@", table.windows[0].title));
  for (const tool of [["page.mjs", parts, frame, tableFile], ["layout.mjs", parts, tableFile]]) {
    const run = spawnSync(process.execPath, ["--no-experimental-fetch", join(repoRoot, "web/tools", tool[0]),
      ...tool.slice(1)], { encoding: "utf8" });
    assert.equal(run.status, 0, `${tool[0]}: ${run.stderr}`);
  }
  // Deployed as one build, as the page's build does.
  stamp(parts, site, join(repoRoot, "web/site/sw.js"));
  return { site, table, folders: [parts, tools, site] };
}

// Each control's box in the main window's client area.
async function placesOf(page, controls) {
  return page.evaluate((names) => {
    const origin = document.getElementById("client").getBoundingClientRect();
    return Object.fromEntries(names.map((name) => {
      const box = document.getElementById(name)?.getBoundingClientRect();
      return [name, box ? { left: box.left - origin.left, top: box.top - origin.top, width: box.width,
        height: box.height } : null];
    }));
  }, controls.map((c) => c.name));
}

const overlap = (a, b) => Math.min(a.left + a.width, b.left + b.width) > Math.max(a.left, b.left) &&
  Math.min(a.top + a.height, b.top + b.height) > Math.max(a.top, b.top);

describe("a page built from a changed table", () => {
  let session;
  let built;
  let server;
  let shipped;
  before(async () => {
    session = await startBrowser();
    shipped = await layoutTable();
    built = buildPageFrom(changedTable());
    server = await serve(built.site, 0);
  });
  after(async () => {
    server?.close();
    await session.close();
    for (const folder of built?.folders ?? []) rmSync(folder, { recursive: true, force: true });
  });

  it("places every control of the table, the new ones apart from the others", async () => {
    const [main] = built.table.windows;
    // On a screen twice the window's width every designed pixel is two CSS pixels.
    const scale = 2;
    const width = main.clientWidth * scale;
    const page = await openWithoutCore(session, server.url, { width, height: width });
    const places = await placesOf(page, main.controls);
    for (const control of main.controls) {
      const place = places[control.name];
      assert.ok(place, `${control.name} is missing`);
      const designed = { left: control.left * scale, top: control.top * scale, height: control.height * scale,
        width: control.width > 0 ? control.width * scale : place.width };
      assert.deepEqual(place, designed, control.name);
    }
    const client = await page.$eval("#client", (c) => [c.offsetWidth, c.offsetHeight]);
    assert.deepEqual(client, [main.clientWidth * scale, main.clientHeight * scale]);
    // The new controls: one row's caption and box, one language's button.
    const known = new Set(shipped.windows[0].controls.map((c) => c.name));
    const added = main.controls.filter((c) => !known.has(c.name));
    assert.deepEqual(added.map((c) => c.kind).sort(), ["button", "label", "resultbox"]);
    for (const control of added) {
      for (const other of main.controls.filter((c) => c !== control && c.kind !== "toolbar")) {
        assert.ok(!overlap(places[control.name], places[other.name]), `${control.name} covers ${other.name}`);
      }
    }
    await page.closeContext();
  });

  it("names the new row and the new language's button, and shows the row's start result",
    { skip: onlyInChromium("accessibility tree") }, async () => {
    const page = await openWithoutCore(session, server.url);
    const [main] = built.table.windows;
    const known = new Set(shipped.windows[0].controls.map((c) => c.name));
    const added = Object.fromEntries(main.controls.filter((c) => !known.has(c.name)).map((c) => [c.kind, c]));
    const shown = async (id) => page.$eval("#" + id, (e) => ({ text: e.textContent, title: e.title }));
    const language = built.table.languages.find((l) => !shipped.languages.some((s) => s.code === l.code));
    const first = built.table.words[built.table.languages[0].code];
    assert.deepEqual(await shown(added.label.name), { text: first[added.label.word], title: "" });
    assert.deepEqual(await shown(added.button.name), { text: first[added.button.word], title: first[added.button.hintWord] });
    assert.equal(language.button, added.button.name);
    // Written as UTF-8 from the table to the page: not Latin-1 read as UTF-8.
    assert.match(await accessibleName(page, added.button.name), /^[^\u00c0-\u00c3]*$/);
    assert.equal(await accessibleName(page, added.button.name), first[added.button.word]);
    const { labels } = reference({});
    assert.equal((await shown(added.resultbox.name)).text, labels[added.resultbox.result]);
    // The new box is named by its column's caption and its row's, the new one.
    const cell = built.table.grid.flatMap((row) => row.cells).find((c) => c.box === added.resultbox.name);
    assert.ok(cell.nameLabels.includes(added.label.name));
    const captionText = (name) => main.controls.find((c) => c.name === name).text.trim();
    assert.equal(await accessibleName(page, added.resultbox.name), cell.nameLabels.map(captionText).join(" "));
    // The language's button is the last stop of Tab, after the other tool buttons.
    const order = await page.evaluate(() => [...document.querySelectorAll("#client [tabindex='0']")].map((e) => e.id));
    assert.equal(order.at(-1), added.button.name);
    await page.closeContext();
  });

  it("shows the new row's result once the core recalculates", async () => {
    const page = await openPage({ browser: session.browser, url: server.url });
    const [main] = built.table.windows;
    const known = new Set(shipped.windows[0].controls.map((c) => c.name));
    const box = main.controls.find((c) => !known.has(c.name) && c.kind === "resultbox");
    await setField(page, "Rh", "400");
    const { labels } = reference({ Rh: "400" });
    assert.notEqual(labels[box.result], reference({}).labels[box.result]);
    assert.equal(await page.$eval("#" + box.name, (b) => b.textContent), labels[box.result]);
    await page.closeContext();
  });
});
