// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the whole site in the browser's cache, so that the page starts and
// works without a network once it has been loaded. The build stamps the
// version with a digest of the files, so a new build replaces the old cache.
"use strict";

const version = "__VERSION__";
const cacheName = "kelvane-" + version;
const files = __FILES__; // eslint-disable-line no-undef -- the build writes the list

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)));
  self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys().then((names) =>
      Promise.all(names.filter((n) => n.startsWith("kelvane-") && n !== cacheName)
        .map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

// Cache first: every file of the site is in the cache after the first visit.
// The page is kept once, under "./".
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  const page = new URL(event.request.url).pathname.endsWith("/index.html");
  event.respondWith(
    caches.open(cacheName).then((cache) =>
      cache.match(page ? "./" : event.request, { ignoreSearch: true })
        .then((hit) => hit || fetch(event.request))));
});
