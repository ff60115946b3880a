// SPDX-License-Identifier: GPL-3.0-or-later
// What a home screen and a first visit get: the PNG icons, the fonts, the
// size of a first load, and the server's gzip.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { request } from "node:http";
import { after, before, describe, it } from "node:test";
import { gunzipSync } from "node:zlib";
import { PNG } from "pngjs";
import { firstLoad, onlyInChromium, openPage, setField, startBrowser } from "./support.mjs";

const firstLoadLimit = 350_000; // bytes, every file of a first visit as decoded

// One GET of the served site: status, headers and the body as received.
function get(url, headers = {}) {
  return new Promise((done, fail) => {
    request(url, { headers }, (response) => {
      const parts = [];
      response.on("data", (part) => parts.push(part));
      response.on("end", () => done({ status: response.statusCode, headers: response.headers,
        body: Buffer.concat(parts) }));
    }).on("error", fail).end();
  });
}

// The characters a font file maps, read with Debian's fonttools.
function fontCharacters(bytes) {
  const run = spawnSync("/usr/bin/python3", ["-c",
    "import io, sys; from fontTools.ttLib import TTFont\n" +
    "print(' '.join(map(str, TTFont(io.BytesIO(sys.stdin.buffer.read())).getBestCmap())))"],
  { input: bytes, encoding: "utf8" });
  assert.equal(run.status, 0, run.stderr);
  return new Set(run.stdout.trim().split(" ").map(Number));
}

describe("home screen and first load", () => {
  let session;
  before(async () => { session = await startBrowser(); });
  after(async () => { await session.close(); });

  it("has PNG icons of the stated sizes, a maskable one inside its safe zone, and an apple-touch-icon", async () => {
    const manifest = JSON.parse((await get(session.files + "manifest.webmanifest")).body);
    const png = manifest.icons.filter((icon) => icon.type === "image/png");
    const page = await openPage(session);
    const touch = await page.evaluate(() => document.querySelector('link[rel="apple-touch-icon"]')?.href);
    await page.closeContext();
    assert.ok(touch, "index.html names no apple-touch-icon");
    const icons = [...png.map((icon) => ({ url: session.files + icon.src, sizes: icon.sizes, purpose: icon.purpose })),
      { url: touch, sizes: "180x180", purpose: "apple-touch-icon" }];
    for (const wanted of [["192x192", "any"], ["512x512", "any"], ["512x512", "maskable"]]) {
      assert.ok(png.some((icon) => icon.sizes === wanted[0] && icon.purpose.split(" ").includes(wanted[1])),
        `the manifest lists no ${wanted.join(" ")} PNG icon`);
    }
    for (const icon of icons) {
      const response = await get(icon.url);
      assert.equal(response.headers["content-type"], "image/png", icon.url);
      const image = PNG.sync.read(response.body);
      assert.equal(`${image.width}x${image.height}`, icon.sizes, icon.url);
      // Every pixel outside the circle of 40 % of the size around the middle
      // is the ground, so that any mask keeps the whole picture.
      if (icon.purpose !== "maskable") continue;
      const pixel = (x, y) => image.data.readUInt32BE(4 * (y * image.width + x));
      const ground = pixel(0, 0);
      const r = 0.4 * image.width;
      const c = image.width / 2;
      let outside = 0;
      for (let y = 0; y < image.height; ++y) {
        for (let x = 0; x < image.width; ++x) {
          if ((x + 0.5 - c) ** 2 + (y + 0.5 - c) ** 2 > r * r && pixel(x, y) !== ground) ++outside;
        }
      }
      assert.equal(outside, 0, `${icon.url}: pixels of the picture outside the safe zone`);
    }
  });

  it("draws every PNG icon from the picture of icon.svg", async () => {
    const page = await openPage(session);
    // The SVG icon as the browser draws it at its own 32 x 32 pixels.
    const svg = await page.evaluate(async () => {
      const image = new Image();
      image.src = document.querySelector('link[rel="icon"]').href;
      await image.decode();
      const canvas = new OffscreenCanvas(32, 32);
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      return Array.from(context.getImageData(0, 0, 32, 32).data);
    });
    await page.closeContext();
    for (const [file, size, scale] of [["icon-192.png", 192, 6], ["icon-512.png", 512, 16],
      ["icon-maskable-512.png", 512, 12], ["apple-touch-icon.png", 180, 5]]) {
      const image = PNG.sync.read((await get(session.files + file)).body);
      const offset = (size - 32 * scale) / 2;
      const differing = [];
      for (let y = 0; y < 32; ++y) {
        for (let x = 0; x < 32; ++x) {
          for (const [dx, dy] of [[0, 0], [scale - 1, scale - 1]]) {
            const at = 4 * ((offset + y * scale + dy) * size + offset + x * scale + dx);
            const rgb = [...image.data.subarray(at, at + 3)];
            if (rgb.join() !== svg.slice(4 * (y * 32 + x), 4 * (y * 32 + x) + 3).join()) differing.push([x, y]);
          }
        }
      }
      assert.deepEqual(differing, [], `${file}: picture pixels unlike icon.svg's`);
    }
  });

  it("loads at most 350 KB on a first visit, the worker's cache holding every icon and font",
    { skip: onlyInChromium("network events with sizes as sent") }, async () => {
    const { responses, cached } = await firstLoad(session);
    const total = responses.reduce((sum, r) => sum + r.bytes, 0);
    assert.ok(total <= firstLoadLimit, `first load ${total} bytes: ` +
      responses.map((r) => `${r.path} ${r.bytes}`).join(", "));
    const manifest = JSON.parse((await get(session.files + "manifest.webmanifest")).body);
    const folder = new URL(session.files).pathname;
    for (const path of [...manifest.icons.map((icon) => folder + icon.src), folder + "apple-touch-icon.png",
      folder + "fonts/LiberationSans-Regular.woff2", folder + "fonts/LiberationSans-Bold.woff2"]) {
      assert.ok(cached.includes(path), `${path} is not in the worker's cache`);
    }
  });
});

describe("fonts", () => {
  let session;
  let page;
  before(async () => {
    session = await startBrowser();
    page = await openPage(session);
  });
  after(async () => { await session.close(); });

  // Every text the page shows now: the windows, the error box, the fields.
  const shownTexts = () => page.evaluate(() => {
    const texts = [];
    for (const root of ["Form1", "Form2", "errorBox"]) {
      texts.push(document.getElementById(root).innerText);
      document.getElementById(root).querySelectorAll("input").forEach((i) => texts.push(i.value));
    }
    return texts.join("");
  });

  // The fonts the browser rendered each text of the windows with.
  async function renderingFonts() {
    const cdp = await page.createCDPSession();
    await cdp.send("DOM.enable");
    await cdp.send("CSS.enable");
    const { root } = await cdp.send("DOM.getDocument", { depth: -1 });
    const { nodeIds } = await cdp.send("DOM.querySelectorAll", { nodeId: root.nodeId,
      selector: "#Form1 *, #Form2 *, #errorBox *" });
    const fonts = new Set();
    for (const nodeId of nodeIds) {
      const { fonts: used } = await cdp.send("CSS.getPlatformFontsForNode", { nodeId });
      for (const font of used) fonts.add(`${font.familyName}${font.isCustomFont ? " (web font)" : ""}`);
    }
    await cdp.detach();
    return fonts;
  }

  it("are WOFF2 files covering every character shown in both languages, and only they render it",
    { skip: onlyInChromium("fonts a text was rendered with") }, async () => {
    const files = await page.evaluate(() => [...document.styleSheets].flatMap((sheet) => [...sheet.cssRules])
      .filter((rule) => rule instanceof CSSFontFaceRule)
      .map((rule) => new URL(rule.style.getPropertyValue("src").match(/url\("?([^")]+)"?\)/)[1],
        rule.parentStyleSheet.href).href));
    assert.equal(files.length, 2);

    // Both languages, the About window, and the error box with a message.
    let shown = "";
    await page.evaluate(() => document.getElementById("about1").click());
    for (const button of ["#Button1", "#Button2"]) {
      await page.click(button);
      await setField(page, "B", "-");
      shown += await shownTexts();
      assert.deepEqual(await renderingFonts(), new Set(["Liberation Sans (web font)"]), button);
      await page.click("#errorOk");
    }
    // What a user may type or name a file with, and the core's messages.
    for (let c = 0x20; c <= 0xff; ++c) if (c < 0x7f || c >= 0xa0) shown += String.fromCodePoint(c);
    const wanted = new Set([...shown].map((c) => c.codePointAt(0)).filter((c) => c > 0x20 && c !== 0xa0));

    for (const file of files) {
      const response = await get(file);
      assert.equal(response.body.toString("latin1", 0, 4), "wOF2", file);
      assert.equal(response.headers["content-type"], "font/woff2", file);
      const mapped = fontCharacters(response.body);
      const missing = [...wanted].filter((c) => !mapped.has(c)).map((c) => String.fromCodePoint(c));
      assert.deepEqual(missing, [], `${file} lacks characters the page shows`);
    }
  });
});

describe("serve", () => {
  let session;
  before(async () => { session = await startBrowser(); });
  after(async () => { await session.close(); });

  it("sends gzip to a client that accepts it and the file itself to one that does not", async () => {
    const cases = [
      ["gzip, deflate, br", "gzip"],
      ["br;q=1.0, gzip;q=0.8", "gzip"],
      ["*", "gzip"],
      ["GZIP", "gzip"],
      ["gzip;q=0", ""],
      ["identity", ""],
      ["deflate, *;q=0", ""],
      [undefined, ""],
    ];
    const folder = new URL(session.files).pathname.slice(1);
    for (const path of ["", folder + "kelvane-core.wasm", folder + "page.js", folder + "kelvane.css"]) {
      const plain = await get(session.url + path, { "Accept-Encoding": "identity" });
      for (const [accept, encoding] of cases) {
        const response = await get(session.url + path, accept === undefined ? {} : { "Accept-Encoding": accept });
        const what = `${path || "/"} for Accept-Encoding ${accept}`;
        assert.equal(response.status, 200, what);
        assert.equal(response.headers["content-encoding"] || "", encoding, what);
        assert.match(response.headers.vary || "", /accept-encoding/i, what);
        assert.equal(response.headers["content-type"], plain.headers["content-type"], what);
        assert.equal(Number(response.headers["content-length"]), response.body.length, what);
        const decoded = encoding === "gzip" ? gunzipSync(response.body) : response.body;
        assert.ok(decoded.equals(plain.body), what);
        if (encoding === "gzip") assert.ok(response.body.length < plain.body.length, what);
      }
    }
  });
});
