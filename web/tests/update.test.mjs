// SPDX-License-Identifier: GPL-3.0-or-later
// A new build deployed while pages of the old one are open: every load runs
// one build entirely, the new one is reached, a page in use keeps its build
// until its user accepts the notice, and the old build's cache goes only when
// no page runs it.
import assert from "node:assert/strict";
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { stamp } from "../tools/stamp.mjs";
import { openPage, partsRoot, repoRoot, setField, startBrowser } from "./support.mjs";

const template = join(repoRoot, "web/site/sw.js");

// Build B: build A with a visible change, in its title and its style.
function changedParts(folder) {
  cpSync(partsRoot, folder, { recursive: true });
  const page = join(folder, "index.html");
  // A mark of its own in the page: the page writes its title from the core's words.
  writeFileSync(page, readFileSync(page, "utf8").replace("<head>", '<head>\n<meta name="changed-build" content="B">'));
  writeFileSync(join(folder, "kelvane.css"), readFileSync(join(folder, "kelvane.css"), "utf8") +
    "\n#Form1 { outline: 3px solid rgb(200, 0, 0); }\n");
}

// Which build each part of the loaded page came from; null before the page
// has started (or refused to, its parts being of two builds).
const loadedBuilds = () => (!document.documentElement.matches("[data-ready], [data-mixed]") ? null : {
  page: document.querySelector('meta[name="kelvane-build"]')?.content,
  modules: document.documentElement.dataset.build,
  core: window.createKelvane?.build,
  marked: document.querySelector('meta[name="changed-build"]') !== null &&
    getComputedStyle(document.getElementById("Form1")).outlineStyle === "solid",
  folders: [...new Set(performance.getEntriesByType("resource").map((entry) => new URL(entry.name))
    .filter((url) => url.origin === location.origin && !["/", "/sw.js"].includes(url.pathname))
    .map((url) => url.pathname.split("/")[1]))],
});

// The builds of the load now running, once it has started; a load that the
// page itself replaced (the new build taking over) is read again, and so is
// a document that has not started yet, though it replaced a started one
// between the wait and the reading.
async function settledLoad(page) {
  for (let attempt = 1; ; ++attempt) {
    try {
      await page.waitForSelector("html[data-ready], html[data-mixed]", { timeout: 15000 });
      const load = await page.evaluate(loadedBuilds);
      if (load) return load;
      if (attempt === 4) throw new Error("no document started");
    } catch (error) {
      if (attempt === 4) throw error;
    }
  }
}

const cacheNames = (page) => page.evaluate(() => caches.keys());

// A reload, which the page's own move to the new build may cut short.
async function reload(page) {
  try {
    await page.reload({ waitUntil: "load" });
  } catch (error) {
    if (!/NS_BINDING_ABORTED|ERR_ABORTED|navigat/i.test(error.message)) throw error;
  }
}

describe("a new build deployed under open pages", () => {
  let session;
  let site;
  let parts;
  let ids;
  before(async () => {
    const folder = mkdtempSync(join(tmpdir(), "kelvane-deploy-"));
    site = join(folder, "site");
    parts = join(folder, "parts-b");
    mkdirSync(site);
    changedParts(parts);
    ids = { a: stamp(partsRoot, site, template) };
    session = await startBrowser({ root: site });
  });
  after(async () => {
    await session.close();
    rmSync(join(site, ".."), { recursive: true, force: true });
  });

  it("runs either build entirely over 20 reloads, and reaches the new one", async (t) => {
    ids.a = stamp(partsRoot, site, template);
    const page = await openPage(session);
    await page.evaluate(() => navigator.serviceWorker.ready);
    ids.b = stamp(parts, site, template);
    assert.notEqual(ids.a, ids.b);
    const loads = [];
    for (let i = 0; i < 20; ++i) {
      await reload(page);
      loads.push(await settledLoad(page));
    }
    const mixed = loads.filter((load) => {
      const id = load.page;
      return load.modules !== id || load.core !== id || load.marked !== (id === ids.b) ||
        load.folders.some((folder) => folder !== id) || ![ids.a, ids.b].includes(id);
    });
    assert.deepEqual(mixed, [], `${mixed.length} of 20 loads mixed builds ${ids.a} (A) and ${ids.b} (B)`);
    const reached = loads.findIndex((load) => load.page === ids.b);
    assert.ok(reached >= 0, "no load ran the new build");
    assert.ok(loads.slice(reached).every((load) => load.page === ids.b), "a load went back to the old build");
    t.diagnostic(`${reached} loads of the old build, then ${20 - reached} of the new`);
    // No page runs the old build any more: its cache goes.
    await page.waitForFunction((name) => caches.keys().then((names) => names.join() === name),
      { timeout: 15000 }, `kelvane-${ids.b}`);
    await page.closeContext();
  });

  it("keeps a page in use on its build until its user accepts the notice by keyboard", async () => {
    ids.a = stamp(partsRoot, site, template);
    const used = await openPage(session);
    await used.evaluate(() => navigator.serviceWorker.ready);
    await used.reload({ waitUntil: "load" });
    await used.waitForSelector("html[data-ready]");
    await setField(used, "B", "1800");
    await used.click("#Bot_B");
    ids.b = stamp(parts, site, template);
    // The update check of a page in use finds the new build; it waits.
    await used.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await used.waitForSelector("#updateNotice", { timeout: 20000 });
    assert.equal((await used.evaluate(loadedBuilds)).page, ids.a);
    assert.equal(await used.$eval("#Bot_B", (field) => field.value), "1800");
    // In the page's language, and in its tab order.
    await used.click("#Button1");
    const words = await used.evaluate(() => ({
      lang: document.documentElement.lang, text: document.getElementById("updateNotice").textContent,
    }));
    assert.equal(words.lang, "de");
    assert.equal(words.text, "Eine neue Version ist bereit: Neu laden");
    // The old build's files are gone from the server, yet the page of the
    // old build still gets them, from its own build's cache.
    const fromCache = await used.evaluate((id) => fetch(`${id}/icon.svg`).then((r) => r.status), ids.a);
    assert.equal(fromCache, 200);
    assert.ok((await cacheNames(used)).includes(`kelvane-${ids.a}`));

    // In the window's cycle of tab stops: before the first field, after the
    // last stop, and on to the first field again.
    const focused = () => used.evaluate(() => document.activeElement.id);
    const shiftTab = async () => {
      await used.keyboard.down("Shift");
      await used.keyboard.press("Tab");
      await used.keyboard.up("Shift");
    };
    await used.focus("#Bot_B");
    await shiftTab();
    assert.equal(await focused(), "updateReload");
    await shiftTab();
    const last = await focused();
    await used.keyboard.press("Tab");
    assert.equal(await focused(), "updateReload");
    await used.keyboard.press("Tab");
    assert.equal(await focused(), "Bot_B");
    assert.notEqual(last, "Bot_B");
    await shiftTab();
    await used.keyboard.press("Enter");
    await used.waitForFunction((id) => document.documentElement.dataset.build === id, { timeout: 20000 }, ids.b);
    assert.deepEqual((await settledLoad(used)).folders, [ids.b]);
    await used.waitForFunction((name) => caches.keys().then((names) => names.join() === name),
      { timeout: 15000 }, `kelvane-${ids.b}`);
    await used.closeContext();
  });
});
