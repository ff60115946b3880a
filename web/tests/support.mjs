// SPDX-License-Identifier: GPL-3.0-or-later
// What every browser test needs: the built site served on 127.0.0.1, Debian's
// chromium or firefox-esr headless, the page once it has started, and the
// desktop's calculator as the reference.
import { spawnSync } from "node:child_process";
import { createRequire } from "node:module";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";
import { PNG } from "pngjs";
import { serve } from "../tools/serve.mjs";

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
export const siteRoot = process.env.KELVANE_WEB_ROOT || join(repoRoot, "build/web");
// The core's build, with the build tools' twin of the page's core.
export const wasmRoot = process.env.KELVANE_WEB_WASM || join(repoRoot, "build/web-wasm");
// The site as assembled before its deploy as one build (scripts/web.sh build).
export const partsRoot = process.env.KELVANE_WEB_PARTS || join(repoRoot, "build/web-wasm/site");

export const fieldNames = ["B", "Sa", "Li", "Lk", "La", "Vk", "Va", "Bh", "Sah", "Lih", "Lkh",
  "Lah", "Vkh", "Vah", "Rh"];
export const startTexts = ["1300", "0", "220", "210", "0", "-30", "0", "415", "50", "160", "110",
  "40", "20", "30", "360"];
export const labelNames = ["Lab_St", "Lab_Lmt", "Lab_Lamt", "Lab_Caalt", "Lab_Rnpt", "Lab_Sh",
  "Lab_Lmh", "Lab_Lamh", "Lab_Caalh", "Lab_Rnph", "Lab_S", "Lab_Caal", "Lab_Rnp", "Lab_Xnplm",
  "Lab_Rhe", "Lab_Emdeda", "Lab_Rsp2", "Lab_Rsp1", "Lab_Stabv", "Lab_Stabh"];

// The browser the tests drive: KELVANE_BROWSER=chromium (the default) or firefox.
export const browserName = process.env.KELVANE_BROWSER === "firefox" ? "firefox" : "chromium";
export const inFirefox = browserName === "firefox";

// The folder of the served build, which holds every file but index.html
// and sw.js.
export function buildFolder(root = siteRoot) {
  const html = readFileSync(join(root, "index.html"), "utf8");
  const id = html.match(/<meta name="kelvane-build" content="([0-9a-f]+)">/);
  if (!id) throw new Error(`${root}/index.html names no build`);
  return id[1];
}

// Why a test does not run in Firefox: what it reads only Chromium's
// DevTools protocol (or an API only Chromium has) offers.
export const onlyInChromium = (what) => (inFirefox ? `Firefox offers the tests no ${what}` : false);

export function browserPath() {
  const [variable, path, packageName] = inFirefox ? ["FIREFOX", "/usr/bin/firefox-esr", "firefox-esr"]
    : ["CHROMIUM", "/usr/bin/chromium", "chromium"];
  for (const candidate of [process.env[variable], path]) {
    if (candidate && existsSync(candidate)) return candidate;
  }
  throw new Error(`Debian's ${packageName} is missing: apt-get install ${packageName}`);
}

export function calculatorPath() {
  const candidates = [process.env.KELVANE_CALC, "build/release/app/kelvane-calc",
    "build/dev/app/kelvane-calc"].filter(Boolean).map((p) => resolve(repoRoot, p));
  const found = candidates.find((p) => existsSync(p));
  if (!found) throw new Error("kelvane-calc is not built (cmake --build --preset release)");
  return found;
}

// Everything the browser writes (its profile, its home's caches, crash
// reports and dconf, downloads) lives in one folder of the run.
function browserFolders() {
  const root = mkdtempSync(join(tmpdir(), `kelvane-${browserName}-`));
  const home = join(root, "home");
  for (const folder of ["profile", "home", "downloads"]) mkdirSync(join(root, folder));
  const env = { ...process.env, HOME: home, XDG_CONFIG_HOME: join(home, ".config"),
    XDG_CACHE_HOME: join(home, ".cache"), XDG_DATA_HOME: join(home, ".local/share"),
    XDG_STATE_HOME: join(home, ".local/state"), MOZ_CRASHREPORTER_DISABLE: "1" };
  return { root, profile: join(root, "profile"), downloads: join(root, "downloads"), env };
}

// Launch options for Debian's chromium: headless, no network of its own.
function chromiumOptions(folders, { deviceScaleFactor }) {
  return {
    executablePath: browserPath(),
    headless: false, // the flag below asks for headless itself
    userDataDir: folders.profile,
    env: folders.env,
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      "--disable-breakpad", ...(deviceScaleFactor ? [`--force-device-scale-factor=${deviceScaleFactor}`] : [])],
  };
}

// Launch options for Debian's firefox-esr over WebDriver BiDi.
function firefoxOptions(folders, { deviceScaleFactor, firefoxPrefs }) {
  return {
    browser: "firefox",
    executablePath: browserPath(),
    headless: true,
    userDataDir: folders.profile,
    env: folders.env,
    extraPrefsFirefox: {
      "browser.download.dir": folders.downloads,
      "browser.download.folderList": 2,
      "browser.download.useDownloadDir": true,
      // No downloads panel: it would take the keyboard from the page.
      "browser.download.alwaysOpenPanel": false,
      "browser.download.manager.showWhenStarting": false,
      "browser.download.always_ask_before_handling_new_types": false,
      ...(deviceScaleFactor ? { "layout.css.devPixelsPerPx": String(deviceScaleFactor) } : {}),
      ...firefoxPrefs,
    },
  };
}

// A site server and a browser for one test file; `deviceScaleFactor` makes
// the screen itself that dense (not an emulated viewport); `root` is the
// site's folder; `firefoxPrefs` set what firefox cannot emulate per page
// (a dark style).
export async function startBrowser({ deviceScaleFactor = 0, root = siteRoot, firefoxPrefs = {} } = {}) {
  if (!existsSync(join(root, "index.html"))) {
    throw new Error(`no site in ${root}: run scripts/web.sh build`);
  }
  const server = await serve(root, 0);
  const folders = browserFolders();
  const options = inFirefox ? firefoxOptions(folders, { deviceScaleFactor, firefoxPrefs })
    : chromiumOptions(folders, { deviceScaleFactor });
  // Under the tests' own time-out: a browser that stops answering fails the test.
  const browser = await puppeteer.launch({ ...options, protocolTimeout: 45000 });
  return {
    url: server.url,
    // Where the build's files are served.
    files: `${server.url}${buildFolder(root)}/`,
    bytesSent: server.bytesSent,
    browser,
    async close() {
      await browser.close();
      server.close();
      rmSync(folders.root, { recursive: true, force: true });
    },
  };
}

// A fresh page at the desktop size (or another viewport) once the window has started.
export async function openPage(session, viewport = { width: 800, height: 600 }) {
  const context = await session.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  await page.goto(session.url, { waitUntil: "load" });
  await page.waitForSelector("html[data-ready]");
  page.closeContext = () => context.close();
  page.contextId = context.id;
  return page;
}

// Sets a field's text as typing would and raises its input event.
export async function setField(page, name, text) {
  await page.evaluate((id, value) => {
    const field = document.getElementById(id);
    field.value = value;
    field.dispatchEvent(new Event("input", { bubbles: true }));
  }, "Bot_" + name, text);
}

export async function labelTexts(page) {
  return page.evaluate((names) =>
    Object.fromEntries(names.map((n) => [n, document.getElementById(n).textContent])), labelNames);
}

export async function errorBoxState(page) {
  return page.evaluate(() => ({
    open: document.getElementById("errorBox").open,
    text: document.getElementById("errorText").textContent,
  }));
}

export async function closeErrorBox(page) {
  await page.click("#errorOk");
}

export async function previewPixels(page) {
  const data = await page.evaluate(() => {
    const canvas = document.getElementById("Image2");
    return Array.from(canvas.getContext("2d").getImageData(0, 0, 272, 192).data);
  });
  return Buffer.from(data);
}

// kelvane-calc's labels, error and preview for the start texts changed by
// `sets`, after loading `file` if one is given; with `save`, also the bytes
// its Save writes then.
export function reference(sets, file = null, { save = false } = {}) {
  const dir = mkdtempSync(join(tmpdir(), "kelvane-calc-"));
  try {
    const png = join(dir, "preview.png");
    const saved = join(dir, "saved.dat");
    const args = ["--json", "--preview", png, ...(save ? ["--save", saved] : [])];
    for (const [name, text] of Object.entries(sets)) args.push("--set", `${name}=${text}`);
    if (file) args.push("--", file);
    const run = spawnSync(calculatorPath(), args, { encoding: "utf8" });
    // A file that fails to load stops the calculator before any result.
    const loadFailure = file && run.status === 2 && run.stderr.startsWith(`kelvane-calc: ${file}: `);
    if (loadFailure) {
      return { labels: null, error: run.stderr.slice(`kelvane-calc: ${file}: `.length).trimEnd() };
    }
    if (run.status !== 0 && run.status !== 1) {
      throw new Error(`kelvane-calc ${args.join(" ")}: ${run.stderr}`);
    }
    const json = JSON.parse(run.stdout);
    const preview = existsSync(png) ? PNG.sync.read(readFileSync(png)).data : null;
    const savedBytes = existsSync(saved) ? readFileSync(saved, "latin1") : null;
    return { labels: json.labels, error: json.error, preview, saved: savedBytes };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The row and column of the first pixel where two RGBA images differ.
export function firstDifference(a, b) {
  for (let i = 0; i < a.length; i += 4) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2] || a[i + 3] !== b[i + 3]) {
      const pixel = i / 4;
      return { x: pixel % 272, y: Math.floor(pixel / 272) };
    }
  }
  return a.length === b.length ? null : { length: [a.length, b.length] };
}

// The window's layout table as the core holds it, not as the build wrote it
// into the page.
// The page's core leaves the table's JSON out: the build's twin of it holds it.
export async function layoutTable() {
  const createKelvane = createRequire(import.meta.url)(join(wasmRoot, "kelvane-core-build.js"));
  // Handed over as bytes: node's fetch takes no file path.
  const wasmBinary = readFileSync(join(wasmRoot, "kelvane-core-build.wasm"));
  const core = await createKelvane({ wasmBinary });
  return JSON.parse(core.ccall("kv_layout_json", "string", [], []));
}

// A fresh page as openPage makes it, with `beforeLoad(page)` run before the
// page loads (for scripts every new document runs first) and `hash` as the
// address's fragment.
// With `downloads` (a folder), the page's downloads go there.
export async function openPageWith(session, { beforeLoad = async () => {}, hash = "",
  viewport = { width: 800, height: 600 }, downloads = null } = {}) {
  const context = await session.browser.createBrowserContext(downloads
    ? { downloadBehavior: { policy: "allow", downloadPath: downloads } } : {});
  const page = await context.newPage();
  await page.setViewport(viewport);
  await beforeLoad(page);
  await page.goto(session.url + hash, { waitUntil: "load" });
  await page.waitForSelector("html[data-ready]");
  page.closeContext = () => context.close();
  page.contextId = context.id;
  page.downloads = downloads;
  return page;
}

// The names of the downloads begun in `page` (opened with `downloads:
// folder`), in order, as a function to ask again. Chromium tells each as it
// begins; Firefox's are read from the folder, where a second file of one
// name is given another name rather than replacing the first.
export async function watchDownloads(page, folder) {
  if (inFirefox) {
    return () => readdirSync(folder).filter((name) => !name.endsWith(".part"))
      .map((name) => [name, statSync(join(folder, name)).mtimeMs])
      .sort((a, b) => a[1] - b[1]).map(([name]) => name);
  }
  const begun = [];
  const cdp = await page.createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder,
    browserContextId: page.contextId, eventsEnabled: true });
  cdp.on("Browser.downloadWillBegin", (event) => begun.push(event.suggestedFilename));
  return () => begun;
}

// Whether a download is still being written: Chromium's ".crdownload" and
// Firefox's ".part" files.
export const partial = (name) => name.endsWith(".crdownload") || name.endsWith(".part");

// For evaluateOnNewDocument: the page sees a browser without the File System
// Access API.
export function removeFileAccess() {
  delete window.showOpenFilePicker;
  delete window.showSaveFilePicker;
}

// Answers the page's own save dialog by keyboard: the name typed over the
// proposed one and Enter, or Escape for null. Returns what the dialog showed.
export async function answerNameDialog(page, name) {
  await page.waitForSelector("#SaveDialog1[open]");
  const shown = await page.evaluate(() => ({
    proposed: document.getElementById("SaveDialog1Name").value,
    type: document.getElementById("SaveDialog1Type").textContent,
    focused: document.activeElement.id,
  }));
  if (name === null) {
    await page.keyboard.press("Escape");
  } else {
    await page.keyboard.down("Control");
    await page.keyboard.press("KeyA");
    await page.keyboard.up("Control");
    await page.keyboard.press("Backspace");
    await page.keyboard.type(name);
    await page.keyboard.press("Enter");
  }
  await page.waitForSelector("#SaveDialog1:not([open])");
  return shown;
}

// What a first visit in a fresh context loads, once the service worker has
// filled its cache: the page's responses from the browser's network events
// ({ path, status as received (304: no body), bytes (body as decoded), sent
// (body as sent), encoding }), then, for each file only the worker fetched,
// its size in the worker's cache ({ path, bytes, byWorker: true }).
export async function firstLoad(session) {
  const responses = new Map();
  const bodies = [];
  const context = await session.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const cdp = await page.createCDPSession();
    const entry = (id) => {
      if (!responses.has(id)) responses.set(id, { bytes: 0, sent: 0, encoding: "" });
      return responses.get(id);
    };
    cdp.on("Network.responseReceived", (e) => { entry(e.requestId).path = new URL(e.response.url).pathname; });
    // The headers as they came from the server, before any cache filled in.
    cdp.on("Network.responseReceivedExtraInfo", (e) => {
      const headers = Object.fromEntries(Object.entries(e.headers).map(([k, v]) => [k.toLowerCase(), v]));
      Object.assign(entry(e.requestId), { status: e.statusCode, encoding: headers["content-encoding"] || "",
        sent: Number(headers["content-length"] || 0) });
    });
    cdp.on("Network.loadingFinished", (e) => {
      bodies.push(cdp.send("Network.getResponseBody", { requestId: e.requestId }).then(({ body, base64Encoded }) => {
        entry(e.requestId).bytes = base64Encoded ? Buffer.from(body, "base64").length : Buffer.byteLength(body);
      }));
    });
    await cdp.send("Network.enable");
    await page.goto(session.url, { waitUntil: "load" });
    await page.waitForSelector("html[data-ready]");
    await page.evaluate(() => navigator.serviceWorker.ready);
    await Promise.all(bodies);
    const fetched = [...responses.values()].filter((r) => r.path);
    const cached = await page.evaluate(async () => {
      const cache = await caches.open((await caches.keys())[0]);
      return Promise.all((await cache.keys()).map(async (request) => ({
        path: new URL(request.url).pathname,
        bytes: (await (await cache.match(request)).arrayBuffer()).byteLength,
      })));
    });
    const seen = new Set(fetched.map((r) => r.path));
    const byWorker = cached.filter((c) => !seen.has(c.path)).map((c) => ({ ...c, byWorker: true }));
    return { responses: [...fetched, ...byWorker], cached: cached.map((c) => c.path) };
  } finally {
    await context.close();
  }
}
