// SPDX-License-Identifier: GPL-3.0-or-later
// The window on the screen: where the screen is wide enough for the window
// at a readable size, the halves stand side by side, as large as the screen
// allows; narrower, they stack, each as wide as the screen. layout.css
// scales both from the layout table; this picks one, and keeps the
// preview's pixels sharp.
import { $ } from "./core.js";

let fittedWidth = null;
let scrollBarWidth = 0;

// A classic scroll bar's width (0 where scroll bars overlay the page): the
// choice leaves room for one, so that it does not change when one appears.
function measureScrollBar() {
  const probe = document.createElement("div");
  probe.style.cssText = "position: absolute; top: -200px; width: 100px; height: 100px; overflow: scroll";
  document.body.append(probe);
  const width = probe.offsetWidth - probe.clientWidth;
  probe.remove();
  return width;
}

function fitToScreen() {
  const root = document.documentElement;
  const sideBySide = parseFloat(getComputedStyle(root).getPropertyValue("--side-by-side-width"));
  const stacked = window.innerWidth - scrollBarWidth < sideBySide;
  // The width this fit is for; its own layout may bring or take a scroll
  // bar, and the observer below then fits again.
  fittedWidth = document.body.clientWidth;
  root.style.setProperty("--page-width", `${fittedWidth}px`);
  if (stacked) root.dataset.layout = "stacked";
  else delete root.dataset.layout;
  showPreviewSharp(stacked);
}

// The preview keeps square, sharp pixels: a whole number of device pixels
// for each of its pixels, the number nearest its half's scale; side by
// side it stays inside its place, stacked it may take the screen's width
// and reach lower. Smaller than its pixels it is shown smoothly.
function showPreviewSharp(stacked) {
  const canvas = $("Image2");
  const form = $("Form1");
  form.style.removeProperty("--preview-grow");
  Object.assign(canvas.style, { width: "", height: "", margin: "", imageRendering: "" });
  const ratio = window.devicePixelRatio || 1;
  const unit = parseFloat(getComputedStyle(canvas).getPropertyValue("--pane-u"));
  const place = canvas.getBoundingClientRect();
  const client = $("client").getBoundingClientRect();
  const room = stacked ? client.width : place.width;
  const perPixel = Math.min(Math.round(unit * ratio),
    Math.floor((room * ratio) / canvas.width + 1e-6));
  if (perPixel < 1) {
    canvas.style.imageRendering = "auto";
    return;
  }
  const width = (canvas.width * perPixel) / ratio;
  const height = (canvas.height * perPixel) / ratio;
  // Centred on its place, inside the window, its corner on a device pixel;
  // moved by its margins, as layout snaps to device pixels and a
  // transform would not.
  const onDevicePixel = (position, scrolled) =>
    Math.round((position + scrolled) * ratio) / ratio - scrolled;
  const centred = place.left + (place.width - width) / 2;
  const left = onDevicePixel(Math.max(client.left, Math.min(centred, client.right - width)),
    window.scrollX);
  const top = onDevicePixel(place.top + Math.max(0, (place.height - height) / 2), window.scrollY);
  Object.assign(canvas.style, {
    width: `${width}px`,
    height: `${height}px`,
    margin: `${top - place.top}px 0 0 ${left - place.left}px`,
  });
  const grow = top + height - place.bottom;
  if (grow > 0) form.style.setProperty("--preview-grow", `${grow}px`);
}

// Again when the screen turns, the browser zooms, the pixel ratio changes
// (another monitor) or a scroll bar comes or goes.
export function watchScreen() {
  scrollBarWidth = measureScrollBar();
  window.addEventListener("resize", fitToScreen);
  const watchRatio = () => {
    matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener("change", () => {
      fitToScreen();
      watchRatio();
    }, { once: true });
  };
  watchRatio();
  new ResizeObserver(() => {
    if (document.body.clientWidth !== fittedWidth) fitToScreen();
  }).observe(document.body);
  fitToScreen();
}

