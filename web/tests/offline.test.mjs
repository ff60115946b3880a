// SPDX-License-Identifier: GPL-3.0-or-later
// Once loaded, the site works without a network and can be installed.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { labelTexts, onlyInChromium, openPage, reference, setField, startBrowser } from "./support.mjs";

describe("offline", () => {
  let session;
  before(async () => { session = await startBrowser(); });
  after(async () => { await session.close(); });

  it("starts and recalculates from the cache with the network gone", async () => {
    const page = await openPage(session);
    await page.evaluate(() => navigator.serviceWorker.ready);
    // The worker has cached every file once it is active.
    await page.waitForFunction(async () => {
      const names = await caches.keys();
      return names.length === 1 && (await (await caches.open(names[0])).keys()).length > 10;
    });
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: "load" });
    await page.waitForSelector("html[data-ready]");
    await setField(page, "B", "1800");
    assert.deepEqual(await labelTexts(page), reference({ B: "1800" }).labels);
    await page.closeContext();
  });

  it("is installable, and every file it needs comes from its own origin",
    { skip: onlyInChromium("installability check") }, async () => {
    // The browser's own profile: a private context is never installable.
    const page = await session.browser.newPage();
    await page.goto(session.url, { waitUntil: "load" });
    await page.waitForSelector("html[data-ready]");
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await page.createCDPSession();
    assert.deepEqual(await cdp.send("Page.getInstallabilityErrors"), { installabilityErrors: [] });
    const foreign = await page.evaluate(() => performance.getEntriesByType("resource")
      .map((e) => e.name).filter((n) => !n.startsWith(location.origin)));
    assert.deepEqual(foreign, []);
    await page.close();
  });
});
