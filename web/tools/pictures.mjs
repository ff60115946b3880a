// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the program's pictures as SVG files into the site, drawn by the
// core's own picture description (the one the desktop program draws from).
// Usage: node --no-experimental-fetch pictures.mjs SITE
import { writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";

const site = resolve(process.argv[2]);
const require = createRequire(import.meta.url);
const createKelvane = require(join(site, "kelvane-core.js"));
const core = await createKelvane();
const pictures = {
  "schematic.svg": "kv_schematic_svg",
  "icon.svg": "kv_icon_svg",
  "folder.svg": "kv_folder_svg",
  "diskette.svg": "kv_diskette_svg",
};
for (const [file, exported] of Object.entries(pictures)) {
  writeFileSync(join(site, file), core.ccall(exported, "string", [], []));
}
