// SPDX-License-Identifier: GPL-3.0-or-later
// Serves the built site from a folder on 127.0.0.1 only.
// Usage: node serve.mjs ROOT [PORT]   (PORT 0 picks a free one)
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".ttf": "font/ttf",
  ".webmanifest": "application/manifest+json",
};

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
        response.writeHead(304, { "Last-Modified": modified, "Cache-Control": "no-cache" }).end();
        return;
      }
      const body = await readFile(file);
      response.writeHead(200, {
        "Content-Type": types[extname(file)] || "application/octet-stream",
        "Content-Length": body.length,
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
        // Bytes of file contents sent so far.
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
