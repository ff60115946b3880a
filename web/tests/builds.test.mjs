// SPDX-License-Identifier: GPL-3.0-or-later
// One build at a time: the deploy puts every file of a build in its own
// folder with the build id in each part, and a page whose parts come from two
// builds reloads once from the network, then refuses to run mixed.
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import {
  mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { buildFolderPattern, buildId, buildPlaceholder, stamp, stampPage } from "../tools/stamp.mjs";
import { buildFolder, repoRoot, siteRoot, startBrowser } from "./support.mjs";

const template = join(repoRoot, "web/site/sw.js");

// The smallest site with one part of each kind the deploy treats apart.
function writeParts(folder) {
  mkdirSync(join(folder, "fonts"), { recursive: true });
  writeFileSync(join(folder, "index.html"), '<!DOCTYPE html>\n<head>\n<meta charset="utf-8">\n' +
    '<link rel="stylesheet" href="kelvane.css">\n<script src="kelvane-core.js" defer></script>\n' +
    '<script src="page.js" type="module"></script>\n</head>\n');
  writeFileSync(join(folder, "kelvane.css"), "body { margin: 0; }\n");
  writeFileSync(join(folder, "page.js"), `export const build = "${buildPlaceholder}";\n`);
  writeFileSync(join(folder, "kelvane-core.js"), "var createKelvane = () => {};\n");
  writeFileSync(join(folder, "manifest.webmanifest"), '{ "start_url": "./", "scope": "./" }\n');
  writeFileSync(join(folder, "fonts", "sans.woff2"), "wOF2");
}

describe("the deploy of one build", () => {
  let folder;
  before(() => { folder = mkdtempSync(join(tmpdir(), "kelvane-stamp-")); });
  after(() => rmSync(folder, { recursive: true, force: true }));

  it("leads the page's own references into the build's folder and no others", () => {
    const cases = [
      ['<link href="kelvane.css">', '<link href="ID/kelvane.css">'],
      ['<img src="fonts/sans.woff2">', '<img src="ID/fonts/sans.woff2">'],
      ['<a href="#B=1300">', '<a href="#B=1300">'],
      ['<a href="/elsewhere">', '<a href="/elsewhere">'],
      ['<a href="../up">', '<a href="../up">'],
      ['<img src="data:image/png;base64,AA">', '<img src="data:image/png;base64,AA">'],
      ['<a href="https://example.org/">', '<a href="https://example.org/">'],
    ];
    for (const [html, expected] of cases) {
      const page = stampPage(`<meta charset="utf-8">${html}`, "ID");
      assert.equal(page, `<meta charset="utf-8">\n<meta name="kelvane-build" content="ID">${expected}`, html);
    }
    assert.throws(() => stampPage("<title>no charset</title>", "ID"), /charset/);
  });

  it("names the build by every part and the worker, and by nothing else", () => {
    const parts = join(folder, "id-parts");
    writeParts(parts);
    const id = buildId(parts, template);
    assert.match(id, buildFolderPattern);
    assert.equal(buildId(parts, template), id);
    const changed = [];
    for (const part of ["index.html", "kelvane.css", "fonts/sans.woff2"]) {
      const original = readFileSync(join(parts, part));
      writeFileSync(join(parts, part), Buffer.concat([original, Buffer.from(" ")]));
      changed.push(buildId(parts, template));
      writeFileSync(join(parts, part), original);
    }
    const otherWorker = join(folder, "sw.js");
    writeFileSync(otherWorker, readFileSync(template, "utf8") + "\n// another\n");
    changed.push(buildId(parts, otherWorker));
    assert.equal(new Set([id, ...changed]).size, 5, "a change left the build id as it was");
  });

  it("writes the build's folder, the worker's list with digests, and then drops the old folder", () => {
    const parts = join(folder, "parts");
    const site = join(folder, "site");
    writeParts(parts);
    mkdirSync(site);
    const first = stamp(parts, site, template);
    writeFileSync(join(parts, "kelvane.css"), "body { margin: 1px; }\n");
    const id = stamp(parts, site, template);
    assert.notEqual(id, first);
    assert.deepEqual(readdirSync(site).sort(), [id, "index.html", "sw.js"].sort());

    const worker = readFileSync(join(site, "sw.js"), "utf8");
    const list = JSON.parse(worker.match(/const files = (\[.*\]);/)[1]);
    assert.deepEqual(list.map(([path]) => path).sort(), ["./", ...["fonts/sans.woff2", "kelvane-core.js",
      "kelvane.css", "manifest.webmanifest", "page.js"].map((name) => `${id}/${name}`)].sort());
    for (const [path, integrity] of list) {
      const file = join(site, path === "./" ? "index.html" : path);
      const digest = "sha256-" + createHash("sha256").update(readFileSync(file)).digest("base64");
      assert.equal(integrity, digest, path);
    }
    assert.match(worker, new RegExp(`const build = "${id}";`));

    // The build id in each part that checks it; the installed app starts at the site.
    assert.equal(readFileSync(join(site, id, "page.js"), "utf8"), `export const build = "${id}";\n`);
    assert.match(readFileSync(join(site, id, "kelvane-core.js"), "utf8"), new RegExp(`createKelvane.build = "${id}";\\n$`));
    assert.match(readFileSync(join(site, "index.html"), "utf8"), new RegExp(`<meta name="kelvane-build" content="${id}">`));
    assert.deepEqual(JSON.parse(readFileSync(join(site, id, "manifest.webmanifest"), "utf8")),
      { start_url: "../", scope: "../" });
  });
});

describe("a page whose core is of another build", () => {
  let session;
  before(async () => { session = await startBrowser(); });
  after(async () => { await session.close(); });

  // A page whose first `staleLoads` loads get a core that names another
  // build, as a stale cache would hand it over; the number of loads it took.
  async function openWithStaleCore(staleLoads) {
    const id = buildFolder();
    const core = readFileSync(join(siteRoot, id, "kelvane-core.js"), "utf8")
      .replace(`createKelvane.build = "${id}";`, 'createKelvane.build = "0000000000000000";');
    const loads = { count: 0 };
    const context = await session.browser.createBrowserContext();
    const page = await context.newPage();
    page.closeContext = () => context.close();
    await page.setRequestInterception(true);
    page.on("request", (request) => {
      if (request.isNavigationRequest()) loads.count += 1;
      const stale = request.url().endsWith("/kelvane-core.js") && loads.count <= staleLoads;
      if (stale) request.respond({ status: 200, contentType: "text/javascript", body: core });
      else request.continue();
    });
    try {
      await page.goto(session.url, { waitUntil: "load" });
    } catch (error) {
      // The page's own reload may cut its first load short.
      if (!/NS_BINDING_ABORTED|ERR_ABORTED|navigat/i.test(error.message)) throw error;
    }
    return { page, loads };
  }

  it("reloads once from the network and runs the one build it gets", async () => {
    const { page, loads } = await openWithStaleCore(1);
    await page.waitForSelector("html[data-ready]");
    assert.equal(loads.count, 2);
    assert.equal(await page.evaluate(() => document.documentElement.dataset.build), buildFolder());
    await page.closeContext();
  });

  it("does not run when the reload brings two builds again, and reloads no more", async () => {
    const { page, loads } = await openWithStaleCore(Infinity);
    await page.waitForSelector("html[data-mixed]");
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(loads.count, 2);
    const state = await page.evaluate(() => ({ ready: "ready" in document.documentElement.dataset,
      mixed: document.documentElement.dataset.mixed }));
    assert.deepEqual(state, { ready: false, mixed: `${buildFolder()}/${buildFolder()}/0000000000000000` });
    await page.closeContext();
  });
});
