// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the web edition in headless chromium: one input event of a field
// (recalculation, result texts and preview redrawn) with performance.now(),
// at full speed and with the CPU throttled 4x, and what a first visit loads,
// file by file, as decoded and as sent (gzip where the browser accepts it).
// Usage: node tools/measure.mjs   (after scripts/web.sh build)
import { firstLoad, openPage, startBrowser } from "../tests/support.mjs";

const events = 2000;
const session = await startBrowser();

// The spans of `count` input events of Bot_B, each from dispatch to return:
// the handler has recalculated, written the results and drawn the preview.
function inputSpans(count) {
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
}

async function timeInputs(page, throttling) {
  const cdp = await page.createCDPSession();
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: throttling });
  const { isolated, spans } = await page.evaluate(inputSpans, events);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
  if (!isolated) console.log("(the page is not cross-origin isolated: times are rounded to 0.1 ms)");
  const at = (q) => spans[Math.min(spans.length - 1, Math.floor(q * spans.length))];
  const ms = (v) => v.toFixed(3);
  const mean = spans.reduce((a, b) => a + b, 0) / spans.length;
  console.log(`one input event of Bot_B, CPU throttled ${throttling}x (${events} events): ` +
    `median ${ms(at(0.5))} ms, 90 % ${ms(at(0.9))} ms, 99 % ${ms(at(0.99))} ms, ` +
    `max ${ms(spans[spans.length - 1])} ms, mean ${ms(mean)} ms`);
}

try {
  console.log(`Chromium ${await session.browser.version()}`);
  const { responses } = await firstLoad(session);
  // The files only the service worker fetched: their size as the server sends
  // them to a browser that accepts gzip.
  for (const response of responses.filter((r) => r.byWorker)) {
    const reply = await fetch(new URL(response.path, session.url), { headers: { "Accept-Encoding": "gzip" } });
    response.sent = Number(reply.headers.get("content-length"));
    response.encoding = reply.headers.get("content-encoding") || "";
    await reply.arrayBuffer();
  }
  const loaded = responses.filter((r) => r.bytes > 0).sort((a, b) => b.bytes - a.bytes);
  console.log("first visit (page and service worker), bytes: path, as decoded, as sent, encoding");
  for (const { path, bytes, sent, encoding, byWorker } of loaded) {
    console.log(`  ${path} ${bytes} ${sent} ${encoding || "identity"}${byWorker ? " (service worker)" : ""}`);
  }
  const total = (key) => loaded.reduce((sum, row) => sum + row[key], 0);
  console.log(`  total ${total("bytes")} ${total("sent")} (${loaded.length} files)`);

  const page = await openPage(session);
  for (const throttling of [1, 4]) await timeInputs(page, throttling);
  await page.closeContext();
} finally {
  await session.close();
}
