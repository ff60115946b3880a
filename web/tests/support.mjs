// SPDX-License-Identifier: GPL-3.0-or-later
// What every browser test needs: the built site served on 127.0.0.1, Debian's
// chromium headless, the page once it has started, and the desktop's
// calculator as the reference.
import { spawnSync } from "node:child_process";
import { createRequire } from "node:module";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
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

export const fieldNames = ["B", "Sa", "Li", "Lk", "La", "Vk", "Va", "Bh", "Sah", "Lih", "Lkh",
  "Lah", "Vkh", "Vah", "Rh"];
export const startTexts = ["1300", "0", "220", "210", "0", "-30", "0", "415", "50", "160", "110",
  "40", "20", "30", "360"];
export const labelNames = ["Lab_St", "Lab_Lmt", "Lab_Lamt", "Lab_Caalt", "Lab_Rnpt", "Lab_Sh",
  "Lab_Lmh", "Lab_Lamh", "Lab_Caalh", "Lab_Rnph", "Lab_S", "Lab_Caal", "Lab_Rnp", "Lab_Xnplm",
  "Lab_Rhe", "Lab_Emdeda", "Lab_Rsp2", "Lab_Rsp1", "Lab_Stabv", "Lab_Stabh"];

export function chromiumPath() {
  for (const candidate of [process.env.CHROMIUM, "/usr/bin/chromium"]) {
    if (candidate && existsSync(candidate)) return candidate;
  }
  throw new Error("Debian's chromium is missing: apt-get install chromium");
}

export function calculatorPath() {
  const candidates = [process.env.KELVANE_CALC, "build/release/app/kelvane-calc",
    "build/dev/app/kelvane-calc"].filter(Boolean).map((p) => resolve(repoRoot, p));
  const found = candidates.find((p) => existsSync(p));
  if (!found) throw new Error("kelvane-calc is not built (cmake --build --preset release)");
  return found;
}

// A site server and a browser for one test file; `extraArgs` go to chromium
// (a real device scale factor, a window size).
export async function startBrowser(extraArgs = []) {
  if (!existsSync(join(siteRoot, "index.html"))) {
    throw new Error(`no site in ${siteRoot}: run scripts/web.sh build`);
  }
  const server = await serve(siteRoot, 0);
  const profile = mkdtempSync(join(tmpdir(), "kelvane-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(),
    headless: false, // the flag below asks for headless itself
    userDataDir: profile,
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      ...extraArgs],
  });
  return {
    url: server.url,
    bytesSent: server.bytesSent,
    browser,
    async close() {
      await browser.close();
      server.close();
      rmSync(profile, { recursive: true, force: true });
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
export async function openPageWith(session, { beforeLoad = async () => {}, hash = "",
  viewport = { width: 800, height: 600 } } = {}) {
  const context = await session.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  await beforeLoad(page);
  await page.goto(session.url + hash, { waitUntil: "load" });
  await page.waitForSelector("html[data-ready]");
  page.closeContext = () => context.close();
  page.contextId = context.id;
  return page;
}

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
