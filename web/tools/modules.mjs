// SPDX-License-Identifier: GPL-3.0-or-later
// Lists the page's modules in the site's index.html as module preloads, so
// that the browser fetches them side by side instead of finding each import
// only once the module before it has arrived.
// Usage: node modules.mjs SITE
import { readFileSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";

const site = resolve(process.argv[2]);
const entry = "page.js";

// Every module the entry imports, directly or through another, in the order found.
function importsOf(name, found = new Set()) {
  const source = readFileSync(join(site, name), "utf8");
  for (const [, imported] of source.matchAll(/\bfrom\s*["']\.\/([\w.-]+\.js)["']/g)) {
    if (!found.has(imported)) {
      found.add(imported);
      importsOf(imported, found);
    }
  }
  return found;
}

const script = `<script src="${entry}" type="module"></script>`;
const html = readFileSync(join(site, "index.html"), "utf8");
if (!html.includes(script)) throw new Error(`index.html does not load ${entry} as a module`);
const preloads = [...importsOf(entry)].map((name) => `<link rel="modulepreload" href="${name}">\n`);
writeFileSync(join(site, "index.html"), html.replace(script, preloads.join("") + script));
