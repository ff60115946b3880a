// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the page's fonts as WOFF2 subsets (Debian's fonttools) holding what
// the page can show: every text of the built page, every word of the
// window's table in every language, and the whole of Basic Latin and
// Latin-1 for what a user types, the file names and the core's messages
// (German and English words, digits and signs).
// Usage: node --no-experimental-fetch fonts.mjs SITE TABLE.json SOURCE_FONT...
import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { basename, join, resolve } from "node:path";
import { readTable } from "./table.mjs";

const [site, tableFile, ...sources] = process.argv.slice(2).map((p) => resolve(p));
const table = readTable(tableFile);

const texts = Object.values(table.words).flatMap((words) => Object.values(words));
for (const window of table.windows) texts.push(...window.controls.map((control) => control.text));
// The page's own texts, the About window's and the buttons' among them.
const html = readFileSync(join(site, "index.html"), "utf8").replace(/<(script|style)[^>]*>.*?<\/\1>/gs, "");
texts.push(html.replace(/<[^>]*>/g, "").replace(/&#x([0-9a-f]+);/gi, (_, hex) =>
  String.fromCodePoint(parseInt(hex, 16))).replace(/&(amp|lt|gt|quot);/g, (_, name) =>
  ({ amp: "&", lt: "<", gt: ">", quot: '"' })[name]));

const codes = new Set();
for (let c = 0x20; c <= 0x7e; ++c) codes.add(c);
for (let c = 0xa0; c <= 0xff; ++c) codes.add(c);
for (const text of texts) {
  for (const character of text) if (character.codePointAt(0) >= 0x20) codes.add(character.codePointAt(0));
}
const unicodes = [...codes].sort((a, b) => a - b).map((c) => c.toString(16).padStart(4, "0")).join(",");

for (const source of sources) {
  const output = join(site, "fonts", basename(source).replace(/\.ttf$/, ".woff2"));
  // Without hinting instructions: the browsers' own rasterisers draw the
  // outlines at the page's sizes, and the instructions were two thirds of the file.
  const run = spawnSync("/usr/bin/python3", ["-m", "fontTools.subset", source, `--unicodes=${unicodes}`,
    "--flavor=woff2", "--no-hinting", "--layout-features=kern", `--output-file=${output}`],
  { encoding: "utf8" });
  if (run.status !== 0) throw new Error(`fontTools.subset ${source}: ${run.stderr}`);
}
