// SPDX-License-Identifier: GPL-3.0-or-later
// The window on the screen: as wide as the window or wider, the halves stand
// side by side, shrunk where the screen is smaller; narrower, they stack,
// each as wide as the screen. layout.css scales both from the layout table;
// this picks one, and keeps the preview's pixels sharp.
import { $ } from "./core.js";

let fittedWidth = null;

function fitToScreen() {
  const root = document.documentElement;
  const windowWidth = parseFloat(getComputedStyle(root).getPropertyValue("--client-width"));
  const stacked = window.innerWidth < windowWidth;
  if (stacked) root.dataset.layout = "stacked";
  else delete root.dataset.layout;
  showPreviewSharp(stacked);
  fittedWidth = document.body.clientWidth;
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

