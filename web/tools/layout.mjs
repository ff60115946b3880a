// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the page's control placement from the window's layout table in the
// core: layout.css with every control's place, size, colours and font, and
// the tab stops into the site's index.html.
// Usage: node --no-experimental-fetch layout.mjs SITE
import { readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";

const site = resolve(process.argv[2]);
const require = createRequire(import.meta.url);
const createKelvane = require(join(site, "kelvane-core.js"));
const core = await createKelvane();
const layout = JSON.parse(core.ccall("kv_layout_json", "string", [], []));
const [main, about] = layout.windows;

// The page's element of a control: the About window's carry its prefix.
const elementId = { Form1: (name) => name, Form2: (name) => "About" + name };

const escape = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/"/g, "&quot;");

function rule(id, control) {
  const lines = [`left: ${control.left}px`, `top: ${control.top}px`];
  if (control.width > 0) lines.push(`width: ${control.width}px`);
  lines.push(`height: ${control.height}px`);
  if (["label", "filename", "resultbox"].includes(control.kind)) {
    lines.push(`line-height: ${control.height}px`);
  }
  if (["filename", "resultbox", "field"].includes(control.kind)) lines.push(`color: ${control.colour}`);
  if (control.ground) lines.push(`background: ${control.ground}`);
  if (control.bold) lines.push("font-weight: 700");
  return `#${id} { ${lines.join("; ")}; }`;
}

const css = [
  "/* Written by web/tools/layout.mjs from the window's layout table. */",
  `:root { --client-width: ${main.clientWidth}px; --client-height: ${main.clientHeight}px; ` +
    `--font-size: ${layout.fontPixels}px; }`,
  `#Form2 { left: ${about.left}px; top: ${about.top}px; width: ${about.outerWidth}px; ` +
    `height: ${about.outerHeight}px; }`,
  `.aboutclient { height: ${about.clientHeight}px; }`,
];
let html = readFileSync(join(site, "index.html"), "utf8");
for (const window of layout.windows) {
  for (const control of window.controls) {
    const id = elementId[window.name](control.name);
    css.push(rule(id, control));
    // Tab goes through the main window's controls in the page's order, which
    // must be that of their positions; its buttons without one never take
    // the focus from Tab.
    const focus = window.name !== "Form1" ? null
      : control.tab > 0 ? 0
      : ["button", "imagebutton"].includes(control.kind) ? -1 : null;
    const tag = `id="${id}"`;
    if (!html.includes(tag)) throw new Error(`index.html has no element ${id}`);
    let attributes = "";
    if (focus !== null) attributes += ` tabindex="${focus}"`;
    if (control.hint) attributes += ` title="${escape(control.hint)}"`;
    // A canvas's own pixel size, and a picture's size before it has loaded.
    if (["preview", "picture"].includes(control.kind)) {
      attributes += ` width="${control.width}" height="${control.height}"`;
    }
    html = html.replace(tag, tag + attributes);
    // The text it starts with, unless the page sets it from the captions.
    if (control.text && control.kind !== "field") {
      const empty = new RegExp(`(<[^>]*${tag}[^>]*>)(</)`);
      html = html.replace(empty, `$1${escape(control.text)}$2`);
    }
  }
}
const tabbed = main.controls.filter((c) => c.tab > 0).sort((a, b) => a.tab - b.tab);
tabbed.reduce((previous, control) => {
  const at = html.indexOf(`id="${elementId.Form1(control.name)}"`);
  if (at < previous.at) {
    throw new Error(`index.html has ${control.name} before ${previous.name}, against the tab order`);
  }
  return { at, name: control.name };
}, { at: -1, name: "" });
writeFileSync(join(site, "layout.css"), css.join("\n") + "\n");
writeFileSync(join(site, "index.html"), html);
