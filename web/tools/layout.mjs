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

// Designed pixels in the unit of the control's group.
const scaled = (pixels) => `calc(${pixels} * var(--pane-u))`;

// A colour by its role: the stylesheet may give a role another shade.
const colour = (role) => `var(--colour-${role})`;

function rule(id, control) {
  const lines = [`left: calc(var(--pane-x) + ${control.left} * var(--pane-u))`,
    `top: calc(var(--pane-y) + ${control.top} * var(--pane-u))`];
  // The tool bar spans the window however wide it is shown.
  if (control.kind === "toolbar") lines.push("width: var(--shown-client-width)");
  else if (control.width > 0) lines.push(`width: ${scaled(control.width)}`);
  lines.push(`height: ${scaled(control.height)}`);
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

// The scale of each group, as custom properties of the page's windows:
// --NAME-u is one designed pixel, --NAME-x and --NAME-y the group's origin.
function scaleRules(main) {
  const panes = paneExtents(main);
  const names = panes.map(([name]) => name);
  const windows = "#Form1, #Form2, #errorBox";
  const designed = [
    "--u: 1px",
    ...names.flatMap((name) => [`--${name}-u: var(--u)`, `--${name}-x: 0px`, `--${name}-y: 0px`]),
    "--about-u: var(--u)",
    `--shown-client-width: calc(${main.clientWidth} * var(--u))`,
    `--shown-client-height: calc(${main.clientHeight} * var(--u))`,
  ];
  // Side by side, shrunk where the screen is smaller than the window.
  const fitted = `--u: min(1px, calc(100cqw / ${main.clientWidth}), ` +
    `calc((100svh - var(--menu-height)) / ${main.clientHeight}))`;
  // Narrower than the window: the halves one below the other, each as wide
  // as the screen; the preview may reach lower (--preview-grow).
  const stacked = [];
  const height = [];
  for (const [name, box] of panes) {
    const unit = `var(--${name}-u)`;
    const above = height.length ? `${height.join(" + ")} - ` : "-";
    stacked.push(`--${name}-u: calc(100cqw / ${box.right - box.left})`,
      `--${name}-x: calc(-${box.left} * ${unit})`,
      `--${name}-y: calc(${above}${box.top} * ${unit})`);
    height.push(`${box.bottom - box.top} * ${unit}`);
  }
  stacked.push(`--about-u: var(--${names[0]}-u)`, "--shown-client-width: 100cqw",
    `--shown-client-height: calc(${height.join(" + ")} + var(--preview-grow, 0px))`);
  const registered = ["u", ...names.map((n) => `${n}-u`), "about-u", "pane-u"].map((name) =>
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
    `[data-pane] { font-size: calc(${layout.fontPixels} * var(--pane-u)); }`,
  ];
}

const css = [
  "/* Written by web/tools/layout.mjs from the window's layout table. */",
  `:root { --client-width: ${main.clientWidth}px; --client-height: ${main.clientHeight}px; ` +
    `--font-size: ${layout.fontPixels}px; }`,
  ...scaleRules(main),
  `#Form2 { left: calc(${about.left} * var(--about-u)); top: calc(${about.top} * var(--about-u)); ` +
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
