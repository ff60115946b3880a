// SPDX-License-Identifier: GPL-3.0-or-later
// Photographs the page in headless chromium for the README: the window on a
// small laptop's screen (1024 x 640), grown to fill its height, and a phone
// held upright (390 x 844 CSS pixels at three device pixels each, touch),
// where the window's halves stack.
// Usage: node tools/screenshot.mjs [OUTPUT_FOLDER]   (after scripts/web.sh build)
import { join, resolve } from "node:path";
import { openPage, repoRoot, startBrowser } from "../tests/support.mjs";

const folder = resolve(process.argv[2] || join(repoRoot, "docs/images"));
const session = await startBrowser();
try {
  const desktop = await openPage(session, { width: 1024, height: 640 });
  await desktop.screenshot({ path: join(folder, "web-desktop.png") });
  const phone = await openPage(session,
    { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await phone.screenshot({ path: join(folder, "web-phone.png") });
} finally {
  await session.close();
}
