// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the program's pictures into the site, drawn by the core's own picture
// descriptions (the ones the desktop program paints): SVG files, and the
// program icon as PNG files for home screens and the manifest.
// Usage: node --no-experimental-fetch pictures.mjs WASM_BUILD SITE
import { writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";
import { deflateSync, inflateSync } from "node:zlib";

const [wasmBuild, site] = process.argv.slice(2).map((p) => resolve(p));
const require = createRequire(import.meta.url);
const createPictures = require(join(wasmBuild, "kelvane-pictures.js"));
const core = await createPictures();

const svgs = {
  "schematic.svg": "kv_schematic_svg",
  "icon.svg": "kv_icon_svg",
  "folder.svg": "kv_folder_svg",
  "diskette.svg": "kv_diskette_svg",
};
for (const [file, exported] of Object.entries(svgs)) {
  writeFileSync(join(site, file), core.ccall(exported, "string", [], []));
}

// The 32 x 32 icon, each pixel a square: whole multiples keep its edges
// crisp. The maskable one keeps the picture inside the middle 80 % that every
// mask shows; the rest is its blue ground.
const icons = [
  { file: "icon-192.png", size: 192, scale: 6 },
  { file: "icon-512.png", size: 512, scale: 16 },
  { file: "icon-maskable-512.png", size: 512, scale: 12 },
  { file: "apple-touch-icon.png", size: 180, scale: 5 },
];

// The core writes its PNG files uncompressed; the site's are deflated here.
function compressed(png) {
  const chunks = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    chunks.push({ type: png.toString("latin1", at + 4, at + 8), data: png.subarray(at + 8, at + 8 + length) });
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(chunks.filter((c) => c.type === "IDAT").map((c) => c.data)));
  const kept = chunks.filter((c) => c.type !== "IDAT" && c.type !== "IEND");
  kept.push({ type: "IDAT", data: deflateSync(raw, { level: 9 }) }, { type: "IEND", data: Buffer.alloc(0) });
  return Buffer.concat([png.subarray(0, 8), ...kept.map(chunk)]);
}

function chunk({ type, data }) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const typed = Buffer.concat([Buffer.from(type, "latin1"), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(typed));
  return Buffer.concat([length, typed, crc]);
}

function crc32(bytes) {
  let crc = 0xffffffff;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; ++k) crc = crc & 1 ? 0xedb88320 ^ (crc >>> 1) : crc >>> 1;
  }
  return (crc ^ 0xffffffff) >>> 0;
}

for (const { file, size, scale } of icons) {
  const start = core.ccall("kv_icon_png", "number", ["number", "number"], [size, scale]);
  const length = core.ccall("kv_png_size", "number", [], []);
  writeFileSync(join(site, file), compressed(Buffer.from(core.HEAPU8.subarray(start, start + length))));
}
