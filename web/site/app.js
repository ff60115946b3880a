// SPDX-License-Identifier: GPL-3.0-or-later
// The installed app: the service worker keeps the site for use without a
// network and for the home screen.
export function keepForOffline() {
  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    navigator.serviceWorker.register("sw.js").catch(() => {});
  }
}
