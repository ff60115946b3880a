// SPDX-License-Identifier: GPL-3.0-or-later
// The installed app, one build at a time: the page, its modules and the core
// must come from the same build (a page of two builds reloads once from the
// network instead of running); the service worker keeps the site for use
// without a network; a new build takes over when this page agrees (nothing
// typed or clicked yet) or when the user accepts the notice.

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

// Until the captions table's words reach the page: its two rows of the notice.
const updateWords = {
  en: { notice: "A new version is ready", reload: "Reload" },
  de: { notice: "Eine neue Version ist bereit", reload: "Neu laden" },
};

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
    const words = updateWords[document.documentElement.lang] || updateWords.en;
    text.textContent = words.notice + ": ";
    button.textContent = words.reload;
  };
  say();
  new MutationObserver(say).observe(document.documentElement, { attributeFilter: ["lang"] });
  button.addEventListener("click", accept);
  notice.append(text, button);
  document.body.append(notice);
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

function watchUpdates(registration) {
  const container = navigator.serviceWorker;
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
  if (registration.waiting) installed(registration.waiting);
  registration.addEventListener("updatefound", () => {
    const worker = registration.installing;
    worker.addEventListener("statechange", () => {
      if (worker.state === "installed") installed(worker);
    });
  });
}

export function keepForOffline() {
  if (!("serviceWorker" in navigator) || location.protocol === "file:") return;
  const container = navigator.serviceWorker;
  // The worker asks which build each open page runs before it removes a cache.
  container.addEventListener("message", (event) => {
    if (event.data?.type === "build?" && event.ports[0]) event.ports[0].postMessage(build);
  });
  container.startMessages();
  container.register("sw.js").then((registration) => {
    watchUpdates(registration);
    return container.ready;
  }).then((registration) => {
    registration.active?.postMessage({ type: "started" });
  }).catch(() => {});
}
