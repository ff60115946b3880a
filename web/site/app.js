// SPDX-License-Identifier: GPL-3.0-or-later
// The installed app, one build at a time: the page, its modules and the core
// must come from the same build (a page of two builds reloads once from the
// network instead of running); the service worker keeps the site for use
// without a network; a new build takes over when this page agrees (nothing
// typed or clicked yet) or when the user accepts the notice.

import { tabStops } from "./controls.js";
import { api } from "./core.js";
import { shownLanguage } from "./speech.js";

// The build these modules are, as the build wrote it into each part.
export const build = "__KELVANE_BUILD__";

const pageBuild = document.querySelector('meta[name="kelvane-build"]')?.content;
const coreBuild = window.createKelvane?.build;
const reloadedKey = "kelvane-reloaded";

// Fetches every file of the page past the browser's caches, then reloads.
async function reloadFromNetwork() {
  const urls = [location.href.split("#")[0], import.meta.url,
    ...[...document.querySelectorAll("script[src], link[href]")].map((e) => e.src || e.href)];
  await Promise.allSettled(urls.map((url) => fetch(url, { cache: "reload" })));
  location.reload();
  return new Promise(() => {}); // nothing more runs in this page
}

if (pageBuild !== build || coreBuild !== build) {
  const seen = `${pageBuild}/${build}/${coreBuild}`;
  if (sessionStorage.getItem(reloadedKey) !== seen) {
    sessionStorage.setItem(reloadedKey, seen);
    await reloadFromNetwork();
  }
  // Reloaded once and still mixed: better no window than a mixed one.
  document.documentElement.dataset.mixed = seen;
  throw new Error(`page ${pageBuild}, modules ${build}, core ${coreBuild}: builds differ`);
}
sessionStorage.removeItem(reloadedKey);
document.documentElement.dataset.build = build;
// The address a newer build was asked for by stays the site's own.
if (new URLSearchParams(location.search).has("build")) {
  history.replaceState(history.state, "", location.pathname + location.hash);
}

// Whether the user has done anything in the page yet.
let touched = false;
for (const type of ["keydown", "pointerdown", "input"]) {
  document.addEventListener(type, () => { touched = true; }, { capture: true, once: true });
}

// The notice: its words follow the page's language; its button is in the
// tab order after the window's controls.
function showUpdateNotice(accept) {
  if (document.getElementById("updateNotice")) return;
  const notice = document.createElement("div");
  notice.id = "updateNotice";
  notice.setAttribute("role", "status");
  const text = document.createElement("span");
  const button = document.createElement("button");
  button.type = "button";
  button.id = "updateReload";
  const say = () => {
    text.textContent = api.word("page.update.notice", shownLanguage()) + ": ";
    button.textContent = api.word("page.update.reload", shownLanguage());
  };
  say();
  new MutationObserver(say).observe(document.documentElement, { attributeFilter: ["lang"] });
  button.addEventListener("click", accept);
  notice.append(text, button);
  document.body.append(notice);
  document.addEventListener("keydown", (event) => tabThroughNotice(event, button), true);
}

// While the notice shows, the window's cycle of tab stops passes through its
// button: after the last stop, before the first.
function tabThroughNotice(event, button) {
  if (event.key !== "Tab" || event.altKey || event.ctrlKey || event.metaKey) return;
  const stops = tabStops();
  const [first, last] = [stops[0], stops[stops.length - 1]];
  const from = document.activeElement;
  let to = null;
  if (from === button) to = event.shiftKey ? last : first;
  else if (from === (event.shiftKey ? first : last)) to = button;
  if (!to) return;
  event.preventDefault();
  event.stopImmediatePropagation();
  to.focus();
}

// A new build's worker is installed: it waits for this page's word.
function offer(worker, reload) {
  const accept = () => {
    reload.asked = true;
    worker.postMessage({ type: "activate" });
  };
  if (touched) showUpdateNotice(accept);
  else accept();
}

// The id of a newer build that the server has, if any.
async function newerBuild() {
  const response = await fetch("./", { cache: "no-cache" });
  const id = (await response.text()).match(/<meta name="kelvane-build" content="([0-9a-f]+)">/)?.[1];
  return id && id !== build ? id : null;
}

// A newer build that no worker has yet (a browser may put off its update
// check while pages keep loading): this page, agreeing or accepted, goes to
// it by its id, which the worker fetches from the network.
function offerNewerBuild(id) {
  const go = () => location.replace(`./?build=${id}${location.hash}`);
  if (touched) showUpdateNotice(go);
  else go();
}

function watchUpdates(registration) {
  const reload = { asked: false };
  // The new build is active (here or from another page of the site).
  container.addEventListener("controllerchange", () => {
    if (reload.asked || !touched) location.reload();
    else showUpdateNotice(() => location.reload());
  });
  const installed = (worker) => {
    // The first worker replaces no build: the page goes on as it is.
    if (container.controller) offer(worker, reload);
  };
  const installing = (worker) => worker.addEventListener("statechange", () => {
    if (worker.state === "installed") installed(worker);
  });
  if (registration.waiting) installed(registration.waiting);
  else if (registration.installing) installing(registration.installing);
  registration.addEventListener("updatefound", () => installing(registration.installing));
}

const container = "serviceWorker" in navigator && location.protocol !== "file:"
  ? navigator.serviceWorker : null;
if (container) {
  // A page the worker served looks for a newer build at once, while the
  // window starts: a reload may come before the window is up.
  if (container.controller) {
    container.getRegistration().then((registration) => {
      watchUpdates(registration);
      registration.update().catch(() => {});
      return registration.waiting || registration.installing ? null : newerBuild();
    }).then((id) => id && offerNewerBuild(id)).catch(() => {});
  }
}

// Once the window runs: the first visit registers the worker (after the
// window, so that it does not compete with it), and the worker hears which
// build this page runs before it removes any build's cache.
export function keepForOffline() {
  if (!container) return;
  const watched = container.controller !== null;
  container.register("sw.js").then((registration) => {
    if (!watched) watchUpdates(registration);
    return container.ready;
  }).then((registration) => {
    registration.active?.postMessage({ type: "started", build });
  }).catch(() => {});
}
