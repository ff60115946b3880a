// SPDX-License-Identifier: GPL-3.0-or-later
// Serves the built site from a folder on 127.0.0.1 only.
// Usage: node serve.mjs ROOT [PORT]   (PORT 0 picks a free one)
import { createHash } from "node:crypto";
import { createServer } from "node:http";
import { realpathSync } from "node:fs";
import { readFile, realpath } from "node:fs/promises";
import { extname, join, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".woff2": "font/woff2",
  ".webmanifest": "application/manifest+json",
};

// What every answer carries; the README gives the same for a production
// server. The core needs 'wasm-unsafe-eval' to compile its WebAssembly.
export const siteHeaders = {
  "Content-Security-Policy": "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; " +
    "img-src 'self' blob:; object-src 'none'; base-uri 'none'; form-action 'none'; " +
    "frame-ancestors 'none'",
  "X-Content-Type-Options": "nosniff",
  // Isolated: the page's clock then resolves microseconds.
  "Cross-Origin-Opener-Policy": "same-origin",
  "Cross-Origin-Embedder-Policy": "require-corp",
};

// Whether the request's Accept-Encoding allows gzip: listed, or covered by
// "*", with a weight above zero.
export function acceptsGzip(header = "") {
  const weights = new Map();
  for (const part of header.split(",")) {
    const [coding, ...parameters] = part.trim().toLowerCase().split(";");
    const q = parameters.map((p) => p.trim()).find((p) => p.startsWith("q="));
    weights.set(coding.trim(), q ? Number(q.slice(2)) : 1);
  }
  const weight = weights.has("gzip") ? weights.get("gzip") : weights.get("*");
  return weight > 0;
}

// A file's gzip form, made once per content; null where it would be no
// smaller (the PNG and WOFF2 files are compressed already).
const gzipped = new Map();
function gzipOf(tag, content) {
  if (!gzipped.has(tag)) {
    const packed = gzipSync(content, { level: 9 });
    gzipped.set(tag, packed.length < content.length ? packed : null);
  }
  return gzipped.get(tag);
}

// The file a request path names under `base`, or null where the path does not
// decode or leads out of the site's folder (by whole folder names, after links).
async function fileFor(base, pathname) {
  let path;
  try {
    path = decodeURIComponent(pathname);
  } catch {
    return { status: 400 };
  }
  if (path.includes("\0")) return { status: 400 };
  const file = join(base, path.endsWith("/") ? path + "index.html" : path);
  const inside = (p) => p.startsWith(base + sep);
  if (!inside(file)) return { status: 404 };
  try {
    const real = await realpath(file);
    return inside(real) ? { file: real } : { status: 404 };
  } catch {
    return { status: 404 };
  }
}

async function answer(base, request, response, sent) {
  if (request.method !== "GET" && request.method !== "HEAD") {
    response.writeHead(405, { Allow: "GET, HEAD", ...siteHeaders }).end();
    return;
  }
  const { file, status } = await fileFor(base, new URL(request.url, "http://localhost").pathname);
  let content;
  try {
    content = file && await readFile(file);
  } catch {
    // A folder, or a file gone since the path was resolved.
  }
  if (!content) {
    response.writeHead(status || 404, siteHeaders).end();
    return;
  }
  // Revalidated on every use by content, not time: two builds deployed within
  // one second must not pass for one.
  const tag = `"${createHash("sha256").update(content).digest("base64url").slice(0, 22)}"`;
  const common = { ETag: tag, "Cache-Control": "no-cache", Vary: "Accept-Encoding", ...siteHeaders };
  if (request.headers["if-none-match"] === tag) {
    response.writeHead(304, common).end();
    return;
  }
  const packed = acceptsGzip(request.headers["accept-encoding"]) ? gzipOf(tag, content) : null;
  const body = packed || content;
  response.writeHead(200, {
    "Content-Type": types[extname(file)] || "application/octet-stream",
    "Content-Length": body.length,
    ...(packed ? { "Content-Encoding": "gzip" } : {}),
    ...common,
  });
  if (request.method === "GET") sent(body.length);
  response.end(body);
}

export function serve(root, port = 0) {
  // Resolved as the files are: a site reached through a link still matches.
  const base = realpathSync(resolve(root));
  let bytesSent = 0;
  const server = createServer((request, response) => {
    answer(base, request, response, (n) => { bytesSent += n; }).catch(() => {
      // Whatever went wrong, this request fails and the server stays.
      if (!response.headersSent) response.writeHead(500, siteHeaders);
      response.end();
    });
  });
  return new Promise((done) => {
    server.listen(port, "127.0.0.1", () => {
      done({
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => server.close(),
        // Bytes of file contents sent so far, as sent (compressed or not).
        bytesSent: () => bytesSent,
      });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [root, port] = process.argv.slice(2);
  const { url } = await serve(root, Number(port || 8080));
  console.log(`Kelvane is served at ${url} (Ctrl+C ends)`);
}
