// SPDX-License-Identifier: GPL-3.0-or-later
// Stylesheets as the page loads them: without comments and the blanks a
// reader needs but the browser does not. Every first visit loads them.
// Usage: node compact.mjs FILE.css...
import { readFileSync, writeFileSync } from "node:fs";

for (const path of process.argv.slice(2)) {
  const css = readFileSync(path, "utf8")
    .replace(/\/\*[\s\S]*?\*\//g, "")
    .replace(/\s+/g, " ")
    // Blanks around braces, semicolons and commas, and after a colon, say
    // nothing; those inside calc() around + and - do, and stay.
    .replace(/ ?([{};,]) ?/g, "$1")
    .replace(/: /g, ":")
    .replace(/;}/g, "}")
    .trim();
  writeFileSync(path, css + "\n");
}
