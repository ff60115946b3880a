// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the site in the browser's cache, one build at a time, so that the
// page starts and works without a network once it has been loaded. The
// build writes its id and its files with their digests in here; each
// build's files lie in a folder of their own, so every page gets its own
// build's files from whichever cache holds them. A new build's worker waits
// until a page agrees (web/site/app.js) before it takes over, and a build's
// cache goes only once every open page has said it runs another.
"use strict";

const build = "__KELVANE_BUILD__";
const cacheName = "kelvane-" + build;
// [path from here, its digest as an integrity value]; "./" is the page.
const files = [/* files */];

// Every file fetched past a stale HTTP cache and checked against its
// digest: a server caught in the middle of a deploy fails the install,
// which the next visit tries again.
const fill = async () => {
  const cache = await caches.open(cacheName);
  try {
    await Promise.all(files.map(async ([path, integrity]) => {
      const response = await fetch(path, { cache: "no-cache", integrity });
      if (!response.ok) throw new Error(`${path}: ${response.status}`);
      await cache.put(path, response);
    }));
  } catch (error) {
    await caches.delete(cacheName);
    throw error;
  }
};

const complete = async () => {
  const cache = await caches.open(cacheName);
  return (await cache.keys()).length === files.length;
};

// The build each page of the site runs, as the page said when it started,
// by client id; a page that started under another worker, or before this
// one was last stopped, is not in here.
const pageBuilds = new Map();

// Removes the caches of builds no open page runs: nothing while a page has
// not said its build, or while a newer worker is on its way (its cache is
// being filled).
const removeUnused = async () => {
  const pending = () => self.registration.installing || self.registration.waiting;
  const pages = await self.clients.matchAll({ type: "window", includeUncontrolled: true });
  const running = pages.map((page) => pageBuilds.get(page.id));
  if (running.includes(undefined) || pending()) return;
  const keep = new Set([cacheName, ...running.map((id) => "kelvane-" + id)]);
  const names = await caches.keys();
  await Promise.all(names.filter((name) => name.startsWith("kelvane-") && !keep.has(name))
    .map((name) => caches.delete(name)));
};

// A newer build the server has, as a page found; null while none is known.
let newerBuild = null;

self.addEventListener("install", (event) => {
  event.waitUntil(fill());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    if (!(await complete())) await fill();
    await removeUnused();
  })());
});

self.addEventListener("message", (event) => {
  const type = event.data && event.data.type;
  // A page of the old build agreed, or its user asked for the new version.
  if (type === "activate") event.waitUntil(self.skipWaiting());
  // A page started: a build that no page runs any more may go.
  else if (type === "started" && event.source) {
    pageBuilds.set(event.source.id, event.data.build);
    event.waitUntil(removeUnused());
  }
});

// The site's address (and index.html) is this build's page; every other file
// comes from the cache of the build whose page asks for it, as its folder
// names it. A request past the caches (a page checking for a newer build, or
// mending a mixed load) goes to the network.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const scope = new URL(self.registration.scope).pathname;
  const path = new URL(request.url).pathname;
  if (request.mode === "navigate" && (path === scope || path === scope + "index.html")) {
    // A page that found a newer build on the server asks for it by its id,
    // before any worker has it; from then on every visit gets the server's.
    const wanted = new URL(request.url).searchParams.get("build");
    if (wanted && wanted !== build) newerBuild = wanted;
    const cached = () => caches.open(cacheName).then((cache) => cache.match("./"));
    event.respondWith(newerBuild
      ? fetch(request).catch(cached)
      : cached().then((hit) => hit || fetch(request)));
    return;
  }
  if (request.cache === "reload" || request.cache === "no-cache") return;
  event.respondWith(caches.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request)));
});
