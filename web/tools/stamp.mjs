// SPDX-License-Identifier: GPL-3.0-or-later
// Deploys the assembled site as one build: every file but index.html goes
// into a folder named after the build (a digest of all files), so that no
// cache can hand one build's file to another's page; index.html names that
// folder, and the build id stands in the page, its modules and the core for
// them to check each other. The service worker gets the list of the build's
// files with their digests. A site folder that held another build gets this
// one beside it, then its index.html and sw.js, and loses the old folder last.
// Usage: node stamp.mjs PARTS SITE SW_TEMPLATE
import { createHash } from "node:crypto";
import {
  mkdirSync, readdirSync, readFileSync, renameSync, rmSync, statSync, writeFileSync,
} from "node:fs";
import { dirname, join, relative } from "node:path";
import { fileURLToPath } from "node:url";

// Where the page's modules and the worker name their build.
export const buildPlaceholder = "__KELVANE_BUILD__";
const filesPlaceholder = "[/* files */]";
export const buildFolderPattern = /^[0-9a-f]{16}$/;

function filesUnder(folder) {
  return readdirSync(folder).sort().flatMap((name) => {
    const path = join(folder, name);
    return statSync(path).isDirectory() ? filesUnder(path) : [path];
  });
}

const sha256 = (bytes) => createHash("sha256").update(bytes).digest();

// The build id: a digest of every part's name and content and of the worker.
export function buildId(parts, template) {
  const digest = createHash("sha256");
  for (const file of filesUnder(parts)) {
    digest.update(relative(parts, file)).update("\0").update(readFileSync(file)).update("\0");
  }
  return digest.update(readFileSync(template)).digest("hex").slice(0, 16);
}

// index.html with every reference to a file of the site led into the build's
// folder, and the build id as a meta element.
export function stampPage(html, id) {
  const local = (url) => !/^([a-z][a-z0-9+.-]*:|#|\/|\.\.)/i.test(url);
  const page = html.replace(/\b(href|src)="([^"]*)"/g,
    (whole, attribute, url) => (local(url) ? `${attribute}="${id}/${url}"` : whole));
  const charset = '<meta charset="utf-8">';
  if (!page.includes(charset)) throw new Error(`index.html has no ${charset}`);
  return page.replace(charset, `${charset}\n<meta name="kelvane-build" content="${id}">`);
}

// A part as it goes into the build's folder.
function stampPart(name, bytes, id) {
  if (name === "kelvane-core.js") {
    return Buffer.from(`${bytes.toString("utf8").trimEnd()}\ncreateKelvane.build = "${id}";\n`);
  }
  if (name.endsWith(".js")) return Buffer.from(bytes.toString("utf8").replaceAll(buildPlaceholder, id));
  if (name === "manifest.webmanifest") {
    // Installed, the app still starts at the site's address, not in the folder.
    const manifest = JSON.parse(bytes.toString("utf8"));
    manifest.start_url = "../";
    manifest.scope = "../";
    return Buffer.from(JSON.stringify(manifest, null, 2) + "\n");
  }
  return bytes;
}

// Written beside, then renamed over: a request never sees half a file.
function replaceFile(path, content) {
  writeFileSync(path + ".new", content);
  renameSync(path + ".new", path);
}

export function stamp(parts, site, template) {
  const id = buildId(parts, template);
  const folder = join(site, id);
  rmSync(folder, { recursive: true, force: true });
  const written = [];
  for (const file of filesUnder(parts)) {
    const name = relative(parts, file);
    if (name === "index.html") continue;
    mkdirSync(dirname(join(folder, name)), { recursive: true });
    const content = stampPart(name, readFileSync(file), id);
    writeFileSync(join(folder, name), content);
    written.push([`${id}/${name}`, content]);
  }
  const page = stampPage(readFileSync(join(parts, "index.html"), "utf8"), id);
  // The page once, as "./": the worker answers every navigation with it.
  const list = [["./", page], ...written]
    .map(([path, content]) => [path, "sha256-" + sha256(content).toString("base64")]);
  const worker = readFileSync(template, "utf8").replaceAll(buildPlaceholder, id);
  if (!worker.includes(filesPlaceholder)) throw new Error(`${template} has no ${filesPlaceholder}`);
  replaceFile(join(site, "sw.js"), worker.replace(filesPlaceholder, () => JSON.stringify(list)));
  replaceFile(join(site, "index.html"), page);
  for (const name of readdirSync(site)) {
    if (buildFolderPattern.test(name) && name !== id) rmSync(join(site, name), { recursive: true });
  }
  return id;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [parts, site, template] = process.argv.slice(2);
  mkdirSync(site, { recursive: true });
  console.log(`build ${stamp(parts, site, template)}`);
}
