// SPDX-License-Identifier: GPL-3.0-or-later
// The window's table for the page's build, as one JSON file that every
// build tool reads (a test hands them another), and the core itself,
// started in node.
// Usage: node --no-experimental-fetch table.mjs CORE_FOLDER TABLE.json
//   writes the table of the core in CORE_FOLDER (the build's twin of the
//   core where there is one, which alone exports the whole table).
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const require = createRequire(import.meta.url);

// The core in `folder` (its file `name`), with the page's answers to its questions.
export function startCore(folder, answers = {}, name = "kelvane-core") {
  const createKelvane = require(join(folder, `${name}.js`));
  // Handed over as bytes: node's fetch takes no file path.
  return createKelvane({ ...answers, wasmBinary: readFileSync(join(folder, `${name}.wasm`)) });
}

// The table as JSON (window/table.h, tableJson), parsed.
export const readTable = (file) => JSON.parse(readFileSync(file, "utf8"));

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, output] = process.argv.slice(2).map((p) => resolve(p));
  const twin = existsSync(join(folder, "kelvane-core-build.js")) ? "kelvane-core-build" : "kelvane-core";
  const core = await startCore(folder, {}, twin);
  writeFileSync(output, core.ccall("kv_layout_json", "string", [], []));
}
