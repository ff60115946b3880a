// SPDX-License-Identifier: GPL-3.0-or-later
// Serves the built site from a folder on 127.0.0.1 only.
// Usage: node serve.mjs ROOT [PORT]   (PORT 0 picks a free one)
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve } from "node:path";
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

// A file's gzip form, made once per version; null where it would be no
// smaller (the PNG and WOFF2 files are compressed already).
const gzipped = new Map();
function gzipOf(file, modified, content) {
  const key = file + "\0" + modified;
  if (!gzipped.has(key)) {
    const packed = gzipSync(content, { level: 9 });
    gzipped.set(key, packed.length < content.length ? packed : null);
  }
  return gzipped.get(key);
}

export function serve(root, port = 0) {
  const base = resolve(root);
  let bytesSent = 0;
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    const file = normalize(join(base, path.endsWith("/") ? path + "index.html" : path));
    if (!file.startsWith(base)) {
      response.writeHead(403).end();
      return;
    }
    try {
      // Revalidated on every use; an unchanged file costs a 304 and no body.
      const modified = (await stat(file)).mtime.toUTCString();
      if (request.headers["if-modified-since"] === modified) {
        response.writeHead(304, { "Last-Modified": modified, "Cache-Control": "no-cache",
          Vary: "Accept-Encoding" }).end();
        return;
      }
      const content = await readFile(file);
      const packed = acceptsGzip(request.headers["accept-encoding"]) ? gzipOf(file, modified, content) : null;
      const gzip = packed !== null;
      const body = gzip ? packed : content;
      response.writeHead(200, {
        "Content-Type": types[extname(file)] || "application/octet-stream",
        "Content-Length": body.length,
        ...(gzip ? { "Content-Encoding": "gzip" } : {}),
        // A cache keeps the two encodings apart.
        Vary: "Accept-Encoding",
        "Last-Modified": modified,
        "Cache-Control": "no-cache",
        // Isolated: the page's clock then resolves microseconds.
        "Cross-Origin-Opener-Policy": "same-origin",
        "Cross-Origin-Embedder-Policy": "require-corp",
      });
      bytesSent += body.length;
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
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
