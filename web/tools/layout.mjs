// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the page's control placement from the window's table (table.mjs):
// layout.css with every control's place, size, colours by role and font, the
// colours of the roles themselves, and the scales of the window's halves
// (side by side, or stacked on a narrow screen).
// Usage: node --no-experimental-fetch layout.mjs SITE TABLE.json
import { writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { elementId } from "./pagewords.mjs";
import { readTable } from "./table.mjs";

const [site, tableFile] = process.argv.slice(2).map((p) => resolve(p));
const layout = readTable(tableFile);
const [main, about] = layout.windows;

// The page's width without a scroll bar: as screen.js last measured it
// (a container unit alone is not always recomputed when a scroll bar goes).
const pageWidth = "var(--page-width, 100cqw)";

// Designed pixels in the unit of the control's group.
const scaled = (pixels) => `calc(${pixels} * var(--pane-u))`;

// What a finger touches: on a screen never smaller than --touch-min, grown
// about its centre.
const touched = (control) => ["field", "button", "imagebutton"].includes(control.kind);

// A colour by its role: the stylesheet may give a role another shade.
const colour = (role) => `var(--colour-${role})`;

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
  if (["filename", "resultbox", "field"].includes(control.kind)) lines.push(`color: ${colour(control.colourRole)}`);
  if (control.groundRole) lines.push(`background: ${colour(control.groundRole)}`);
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
  // Every colour of the table by its role, as the design has it.
  `:root { ${Object.entries(layout.colours).map(([role, value]) => `--colour-${role}: ${value}`).join("; ")}; }`,
];
for (const window of layout.windows) {
  for (const control of window.controls) css.push(rule(elementId(window.name, control.name), control));
}
writeFileSync(join(site, "layout.css"), css.join("\n") + "\n");
