// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the service worker into the site with the list of the site's files
// and a digest of their contents as its cache version.
// Usage: node stamp.mjs SITE SW_TEMPLATE
import { createHash } from "node:crypto";
import { readdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { join, relative } from "node:path";

const [site, template] = process.argv.slice(2);

function filesUnder(folder) {
  return readdirSync(folder).sort().flatMap((name) => {
    const path = join(folder, name);
    return statSync(path).isDirectory() ? filesUnder(path) : [path];
  });
}

const files = filesUnder(site).filter((p) => !p.endsWith("sw.js"));
const digest = createHash("sha256");
for (const file of files) digest.update(relative(site, file)).update(readFileSync(file));
// The page once, as "./": the worker answers index.html from it.
const list = ["./", ...files.map((p) => relative(site, p)).filter((p) => p !== "index.html")];
const worker = readFileSync(template, "utf8")
  .replace("__VERSION__", digest.digest("hex").slice(0, 16))
  .replace("__FILES__", JSON.stringify(list));
writeFileSync(join(site, "sw.js"), worker);
