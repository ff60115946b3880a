// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the web edition in headless chromium: one input event of a field
// (recalculation, result texts and preview redrawn) with performance.now(),
// and the bytes the site transfers on a first visit.
// Usage: node tools/measure.mjs   (after scripts/web.sh build)
import { openPage, startBrowser } from "../tests/support.mjs";

const events = 2000;
const session = await startBrowser();
try {
  const before = session.bytesSent();
  const page = await openPage(session);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(async () => (await caches.keys()).length === 1);
  const firstVisit = session.bytesSent() - before;
  const files = await page.evaluate(() => performance.getEntriesByType("resource")
    .map((e) => [e.name.slice(location.origin.length), e.encodedBodySize]));

  const times = await page.evaluate((count) => {
    const field = document.getElementById("Bot_B");
    const input = new Event("input", { bubbles: true });
    const spans = [];
    for (let i = 0; i < 200; ++i) {
      field.value = String(1000 + i);
      field.dispatchEvent(input);
    }
    for (let i = 0; i < count; ++i) {
      field.value = String(1200 + (i % 200));
      const start = performance.now();
      field.dispatchEvent(input);
      spans.push(performance.now() - start);
    }
    return { isolated: crossOriginIsolated, spans: spans.sort((a, b) => a - b) };
  }, events).then((r) => {
    if (!r.isolated) console.log("(the page is not cross-origin isolated: times are rounded to 0.1 ms)");
    return r.spans;
  });
  const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
  const ms = (v) => v.toFixed(3);

  console.log(`Chromium ${await session.browser.version()}`);
  const mean = times.reduce((a, b) => a + b, 0) / times.length;
  console.log(`one input event of Bot_B (${events} events): mean ${ms(mean)} ms, median ${ms(at(0.5))} ms, ` +
    `90 % ${ms(at(0.9))} ms, 99 % ${ms(at(0.99))} ms, max ${ms(times[times.length - 1])} ms`);
  console.log(`first visit: ${firstVisit} bytes sent (page, scripts, core, fonts, pictures, ` +
    `and the service worker's check of its cache)`);
  for (const [name, size] of files) console.log(`  ${name} ${size}`);
} finally {
  await session.close();
}
