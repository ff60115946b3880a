// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the page's control placement from the window's layout table in the
// core: layout.css with every control's place, size, colours and font, the
// scales of the window's halves (side by side, or stacked on a narrow
// screen), and the tab stops and halves into the site's index.html.
// Usage: node --no-experimental-fetch layout.mjs WASM_BUILD SITE
import { readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";

const [wasmBuild, site] = process.argv.slice(2, 4).map((path) => resolve(path));
const require = createRequire(import.meta.url);
// The build's twin of the core, which exports the whole table.
const createKelvane = require(join(wasmBuild, "kelvane-core-build.js"));
const core = await createKelvane();
const layout = JSON.parse(core.ccall("kv_layout_json", "string", [], []));
const [main, about] = layout.windows;

// The page's element of a control: the About window's carry its prefix.
const elementId = { Form1: (name) => name, Form2: (name) => "About" + name };
// The group a control scales with: its half of the main window, or the About window.
const paneOf = (control) => control.pane ?? "about";

const escape = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/"/g, "&quot;");

// The page's width without a scroll bar: as screen.js last measured it
// (a container unit alone is not always recomputed when a scroll bar goes).
const pageWidth = "var(--page-width, 100cqw)";

// Designed pixels in the unit of the control's group.
const scaled = (pixels) => `calc(${pixels} * var(--pane-u))`;

// What a finger touches: on a screen never smaller than --touch-min, grown
// about its centre.
const touched = (control) => ["field", "button", "imagebutton"].includes(control.kind);

function rule(id, control) {
  const target = touched(control);
  // Half of what a touch target grows by, to keep it centred on its place.
  const grown = (pixels) => target ? ` - max(0px, var(--touch-min, 0px) - ${scaled(pixels)}) / 2` : "";
  const size = (pixels) => target ? `max(var(--touch-min, 0px), ${scaled(pixels)})` : scaled(pixels);
  const lines = [`left: calc(var(--pane-x) + ${control.left} * var(--pane-u)${grown(control.width)})`,
    `top: calc(var(--pane-y) + ${control.top} * var(--pane-u)${grown(control.height)})`];
  // The tool bar spans the window however wide it is shown.
  if (control.kind === "toolbar") lines.push("width: var(--shown-client-width)");
  else if (control.width > 0) lines.push(`width: ${size(control.width)}`);
  lines.push(`height: ${size(control.height)}`);
  if (["label", "filename", "resultbox"].includes(control.kind)) {
    lines.push(`line-height: ${scaled(control.height)}`);
  }
  if (["filename", "resultbox", "field"].includes(control.kind)) lines.push(`color: ${control.colour}`);
  if (control.ground) lines.push(`background: ${control.ground}`);
  if (control.bold) lines.push("font-weight: 700");
  return `#${id} { ${lines.join("; ")}; }`;
}

// Each half's extent in designed pixels: from its controls (the tool bar
// spans either half), with the window's own margin where the half does not
// start at the window's edge and at its far sides.
function paneExtents(window) {
  const fixed = window.controls.filter((c) => c.kind !== "toolbar");
  const right = (c) => c.left + c.width;
  const margin = window.clientWidth - Math.max(...fixed.map(right));
  const extents = new Map();
  for (const control of window.controls) {
    const box = extents.get(control.pane) ?? { left: Infinity, top: Infinity, right: 0, bottom: 0 };
    box.left = Math.min(box.left, control.left);
    box.top = Math.min(box.top, control.top);
    if (control.kind !== "toolbar") box.right = Math.max(box.right, right(control));
    box.bottom = Math.max(box.bottom, control.top + control.height);
    extents.set(control.pane, box);
  }
  for (const box of extents.values()) {
    if (box.left > 0) box.left -= margin;
    if (box.top > 0) box.top -= margin;
    box.right = Math.min(window.clientWidth, box.right + margin);
    box.bottom += margin;
  }
  // Stacked from the top down.
  return [...extents].sort(([, a], [, b]) => a.top - b.top);
}

// The smallest scale at which every text is at least 12 CSS pixels and
// every field and button at least 24 x 24: the window side by side never
// shows smaller, and stacks where the screen is too narrow for it.
function readableScale(windows) {
  const targets = windows.flatMap((w) => w.controls).filter(touched);
  const smallest = Math.min(...targets.map((c) => Math.min(c.width, c.height)));
  return Math.max(12 / layout.fontPixels, 24 / smallest);
}

// The scale of each group, as custom properties of the page's windows:
// --NAME-u is one designed pixel, --NAME-x and --NAME-y the group's origin;
// --chrome-u scales what the table does not place (menus, dialogs).
function scaleRules(main) {
  const panes = paneExtents(main);
  const names = panes.map(([name]) => name);
  const windows = "#Form1, #Form2, #errorBox, #SaveDialog1";
  const designed = [
    "--u: 1px",
    ...names.flatMap((name) => [`--${name}-u: var(--u)`, `--${name}-x: 0px`, `--${name}-y: 0px`]),
    "--about-u: var(--u)",
    "--chrome-u: var(--u)",
    `--shown-client-width: calc(${main.clientWidth} * var(--u))`,
    `--shown-client-height: calc(${main.clientHeight} * var(--u))`,
  ];
  // Side by side: as large as the screen's width and height allow, larger
  // than designed on a large screen; on a short one never below the
  // readable scale, then the page scrolls down (the menu bar, --menu-units
  // designed pixels high, scales with the window).
  const fitted = `--u: min(calc(${pageWidth} / ${main.clientWidth}), ` +
    `max(${readableScale(layout.windows).toFixed(6)}px, ` +
    `calc(100svh / (${main.clientHeight} + var(--menu-units)))))`;
  // Narrower than the window: the halves one below the other, each as wide
  // as the screen; the preview may reach lower (--preview-grow).
  const stacked = [];
  const height = [];
  for (const [name, box] of panes) {
    const unit = `var(--${name}-u)`;
    const above = height.length ? `${height.join(" + ")} - ` : "-";
    stacked.push(`--${name}-u: calc(${pageWidth} / ${box.right - box.left})`,
      `--${name}-x: calc(-${box.left} * ${unit})`,
      `--${name}-y: calc(${above}${box.top} * ${unit})`);
    height.push(`${box.bottom - box.top} * ${unit}`);
  }
  stacked.push(`--about-u: var(--${names[0]}-u)`, `--chrome-u: var(--${names[0]}-u)`,
    `--shown-client-width: ${pageWidth}`,
    `--shown-client-height: calc(${height.join(" + ")} + var(--preview-grow, 0px))`);
  const registered = ["u", ...names.map((n) => `${n}-u`), "about-u", "chrome-u", "pane-u"].map((name) =>
    `@property --${name} { syntax: "<length>"; inherits: true; initial-value: 1px; }`);
  const stackedSelector = windows.split(", ").map((w) => `[data-layout="stacked"] ${w}`).join(", ");
  return [
    ...registered,
    `${windows} { ${designed.join("; ")}; }`,
    `@media screen {`,
    `  ${windows} { ${fitted}; }`,
    `  ${stackedSelector} { ${stacked.join("; ")}; }`,
    `}`,
    ...names.map((name) => `[data-pane="${name}"] { --pane-u: var(--${name}-u); ` +
      `--pane-x: var(--${name}-x); --pane-y: var(--${name}-y); }`),
    `[data-pane="about"] { --pane-u: var(--about-u); --pane-x: 0px; --pane-y: 0px; }`,
    // A text grown to the readable size keeps nearly its designed width:
    // its letters closer by half of what each grew.
    `[data-pane] { font-size: max(var(--text-min, 0px), calc(${layout.fontPixels} * var(--pane-u))); ` +
      `letter-spacing: min(0px, (${layout.fontPixels} * var(--pane-u) - var(--text-min, 0px)) / 2); }`,
  ];
}

const css = [
  "/* Written by web/tools/layout.mjs from the window's layout table. */",
  `:root { --client-width: ${main.clientWidth}px; --client-height: ${main.clientHeight}px; ` +
    `--font-size: ${layout.fontPixels}px; ` +
    `--side-by-side-width: ${(main.clientWidth * readableScale(layout.windows)).toFixed(2)}px; }`,
  ...scaleRules(main),
  // Over the main window, wherever the page centres it, and inside the
  // screen where the window is taller than the screen.
  `#Form2 { left: calc(var(--window-left, 0px) + ${about.left} * var(--about-u)); ` +
    `top: max(0px, min(${about.top} * var(--about-u), ` +
    `var(--screen-height, 100%) - ${about.outerHeight} * var(--about-u))); ` +
    `width: calc(${about.outerWidth} * var(--about-u)); ` +
    `height: calc(${about.outerHeight} * var(--about-u)); }`,
  `.aboutclient { height: calc(${about.clientHeight} * var(--about-u)); }`,
];
let html = readFileSync(join(site, "index.html"), "utf8");
for (const window of layout.windows) {
  for (const control of window.controls) {
    const id = elementId[window.name](control.name);
    css.push(rule(id, control));
    // Tab goes through the main window's controls in the page's order, which
    // must be that of their positions; the tool bar's image buttons, which
    // have none on the desktop, join it on the page, so that every command
    // is reached without a mouse.
    const focus = window.name !== "Form1" ? null
      : control.tab > 0 || ["button", "imagebutton"].includes(control.kind) ? 0 : null;
    const tag = `id="${id}"`;
    if (!html.includes(tag)) throw new Error(`index.html has no element ${id}`);
    let attributes = "";
    if (focus !== null) attributes += ` tabindex="${focus}"`;
    attributes += ` data-pane="${paneOf(control)}"`;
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
