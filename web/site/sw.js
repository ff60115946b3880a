// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the site in the browser's cache, one build at a time, so that the
// page starts and works without a network once it has been loaded. The
// build writes its id and its files with their digests in here; each
// build's files lie in a folder of their own, so every page gets its own
// build's files from whichever cache holds them. A new build's worker waits
// until a page agrees (web/site/app.js) before it takes over, and a build's
// cache goes only once no open page runs that build.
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

// The build each open page of the site runs, as the page itself says;
// null for a page that does not answer (still starting, or frozen).
const buildsOfOpenPages = () =>
  self.clients.matchAll({ type: "window", includeUncontrolled: true }).then((pages) =>
    Promise.all(pages.map((page) => new Promise((done) => {
      const channel = new MessageChannel();
      const silence = setTimeout(() => done(null), 3000);
      channel.port1.onmessage = (event) => {
        clearTimeout(silence);
        done(event.data);
      };
      page.postMessage({ type: "build?" }, [channel.port2]);
    }))));

// Removes the caches of builds no open page runs; nothing while a page has
// not said its build, or while a newer worker is on its way (its cache is
// being filled).
const removeUnused = async () => {
  const pending = () => self.registration.installing || self.registration.waiting;
  if (pending()) return;
  const running = await buildsOfOpenPages();
  if (running.includes(null) || pending()) return;
  const keep = new Set([cacheName, ...running.map((id) => "kelvane-" + id)]);
  const names = await caches.keys();
  await Promise.all(names.filter((name) => name.startsWith("kelvane-") && !keep.has(name))
    .map((name) => caches.delete(name)));
};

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
  else if (type === "started") event.waitUntil(removeUnused());
});

// The site's address (and index.html) is this build's page; every other file
// comes from the cache of the build whose page asks for it, as its folder
// names it. A request past every cache (a page checking its build) goes to
// the network.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const scope = new URL(self.registration.scope).pathname;
  const path = new URL(request.url).pathname;
  if (request.mode === "navigate" && (path === scope || path === scope + "index.html")) {
    event.respondWith(caches.open(cacheName).then((cache) => cache.match("./"))
      .then((hit) => hit || fetch(request)));
    return;
  }
  if (request.cache === "reload") return;
  event.respondWith(caches.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request)));
});
