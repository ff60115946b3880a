// SPDX-License-Identifier: GPL-3.0-or-later
// The window's table for the page's build: as the site's core exports it,
// or from a file (a test's table), and the core itself, started in node.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";

const require = createRequire(import.meta.url);

// The core of the site in `site`, with the page's answers to its questions.
export function startCore(site, answers = {}) {
  const createKelvane = require(join(site, "kelvane-core.js"));
  // Handed over as bytes: node's fetch takes no file path.
  return createKelvane({ ...answers, wasmBinary: readFileSync(join(site, "kelvane-core.wasm")) });
}

// The table as JSON (window/table.h, tableJson), parsed.
export async function readTable(site, file) {
  if (file) return JSON.parse(readFileSync(file, "utf8"));
  const core = await startCore(site);
  return JSON.parse(core.ccall("kv_layout_json", "string", [], []));
}
