// SPDX-License-Identifier: GPL-3.0-or-later
// The local server cannot be misled: bad escapes, paths out of the site,
// methods other than GET and HEAD; every answer carries the site's security
// headers, and the page runs under its Content-Security-Policy.
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { request } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { serve, siteHeaders } from "../tools/serve.mjs";
import { openPageWith, repoRoot, setField, startBrowser } from "./support.mjs";

// One request exactly as written: no client normalises the path first.
function send(url, path, { method = "GET", headers = {} } = {}) {
  return new Promise((done, fail) => {
    const { hostname, port } = new URL(url);
    request({ hostname, port, path, method, headers }, (response) => {
      const parts = [];
      response.on("data", (part) => parts.push(part));
      response.on("end", () => done({ status: response.statusCode, headers: response.headers,
        body: Buffer.concat(parts).toString() }));
    }).on("error", fail).end();
  });
}

describe("the local server", () => {
  let folder;
  let server;
  before(async () => {
    // A site "web" beside a folder whose name begins like it, and a link
    // inside the site that leads out of it.
    folder = mkdtempSync(join(tmpdir(), "kelvane-serve-"));
    mkdirSync(join(folder, "web"));
    mkdirSync(join(folder, "web-wasm"));
    writeFileSync(join(folder, "web", "index.html"), "<!DOCTYPE html><title>site</title>\n");
    writeFileSync(join(folder, "web-wasm", "CMakeCache.txt"), "secret\n");
    writeFileSync(join(folder, "outside.txt"), "secret\n");
    symlinkSync(join(folder, "outside.txt"), join(folder, "web", "link.txt"));
    server = await serve(join(folder, "web"), 0);
  });
  after(() => {
    server.close();
    rmSync(folder, { recursive: true, force: true });
  });

  it("answers a path that does not decode with 400 and goes on serving", async () => {
    for (const path of ["/%", "/%zz", "/%E0%A4%A", "/index.html%00"]) {
      assert.equal((await send(server.url, path)).status, 400, path);
    }
    assert.equal((await send(server.url, "/")).status, 200);
  });

  it("serves nothing outside the site's folder, whatever the Host", async () => {
    const paths = ["/..%2fweb-wasm/CMakeCache.txt", "/%2e%2e/web-wasm/CMakeCache.txt",
      "/..%2f..%2foutside.txt", "/%2e%2e%2foutside.txt", "/link.txt", "/../outside.txt"];
    for (const path of paths) {
      for (const host of ["127.0.0.1", "example.org"]) {
        const response = await send(server.url, path, { headers: { Host: host } });
        assert.equal(response.status, 404, `${path} with Host ${host}`);
        assert.doesNotMatch(response.body, /secret/);
      }
    }
  });

  it("answers only GET and HEAD", async () => {
    const head = await send(server.url, "/", { method: "HEAD" });
    assert.equal(head.status, 200);
    assert.equal(head.body, "");
    assert.ok(Number(head.headers["content-length"]) > 0);
    for (const method of ["POST", "PUT", "DELETE", "OPTIONS"]) {
      const response = await send(server.url, "/", { method });
      assert.equal(response.status, 405, method);
      assert.equal(response.headers.allow, "GET, HEAD", method);
    }
  });

  it("sends nosniff and the Content-Security-Policy with every answer", async () => {
    for (const [path, method, status] of [["/", "GET", 200], ["/missing", "GET", 404], ["/%", "GET", 400],
      ["/", "POST", 405]]) {
      const response = await send(server.url, path, { method });
      assert.equal(response.status, status, `${method} ${path}`);
      assert.equal(response.headers["x-content-type-options"], "nosniff", `${method} ${path}`);
      assert.equal(response.headers["content-security-policy"], siteHeaders["Content-Security-Policy"],
        `${method} ${path}`);
    }
  });
});

it("the README gives a production server the same headers", () => {
  const readme = readFileSync(join(repoRoot, "README.md"), "utf8").split("\n").map((line) => line.trim());
  for (const [name, value] of Object.entries(siteHeaders)) {
    assert.ok(readme.includes(`${name}: ${value}`), `README.md lacks "${name}: ${value}"`);
  }
});

describe("the page under its Content-Security-Policy", () => {
  let session;
  before(async () => { session = await startBrowser(); });
  after(async () => { await session.close(); });

  it("starts, recalculates, draws and opens its windows without a violation", async () => {
    const page = await openPageWith(session, {
      beforeLoad: (p) => p.evaluateOnNewDocument(() => {
        window.violations = [];
        document.addEventListener("securitypolicyviolation",
          (event) => window.violations.push(`${event.violatedDirective} ${event.blockedURI}`));
      }),
    });
    await setField(page, "B", "1800");
    await page.click("#Button1");
    await page.evaluate(() => document.getElementById("about1").click());
    await setField(page, "B", "-");
    await page.waitForSelector("#errorBox[open]");
    assert.deepEqual(await page.evaluate(() => window.violations), []);
    // The policy is in force: an inline script is refused and reported.
    const ran = await page.evaluate(async () => {
      const script = document.createElement("script");
      script.textContent = "window.inlineRan = true;";
      document.head.append(script);
      await new Promise((resolve) => setTimeout(resolve, 100));
      return window.inlineRan === true;
    });
    assert.equal(ran, false);
    const violations = await page.evaluate(() => window.violations);
    assert.equal(violations.length, 1, violations.join("; "));
    assert.match(violations[0], /^script-src/);
    await page.closeContext();
  });
});
