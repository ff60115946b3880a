// SPDX-License-Identifier: GPL-3.0-or-later
// Each control of the page stands where the window's layout table puts it,
// measured in the laid-out page, and Tab visits them in the table's order.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { openPage, siteRoot, startBrowser } from "./support.mjs";

// The table as the core holds it, not as the build wrote it into the page.
async function layoutTable() {
  const createKelvane = createRequire(import.meta.url)(join(siteRoot, "kelvane-core.js"));
  // Handed over as bytes: node's fetch takes no file path.
  const wasmBinary = readFileSync(join(siteRoot, "kelvane-core.wasm"));
  const core = await createKelvane({ wasmBinary });
  return JSON.parse(core.ccall("kv_layout_json", "string", [], []));
}

// Each element's box relative to its window's client area.
async function placesIn(page, clientSelector, ids) {
  return page.evaluate((selector, list) => {
    const origin = document.querySelector(selector).getBoundingClientRect();
    return Object.fromEntries(list.map((id) => {
      const element = document.getElementById(id);
      if (!element) return [id, null];
      const box = element.getBoundingClientRect();
      return [id, { left: box.left - origin.left, top: box.top - origin.top,
        width: box.width, height: box.height, tab: element.tabIndex }];
    }));
  }, clientSelector, ids);
}

// Where the table puts a control; a width of 0 follows the text.
function designed(control) {
  const place = { left: control.left, top: control.top, height: control.height };
  if (control.width > 0) place.width = control.width;
  return place;
}

function measured(box, control) {
  if (!box) return null;
  const place = { left: box.left, top: box.top, height: box.height };
  if (control.width > 0) place.width = box.width;
  return place;
}

describe("page layout", () => {
  let session;
  let table;
  before(async () => {
    session = await startBrowser();
    table = await layoutTable();
  });
  after(async () => { await session.close(); });

  it("places every control of the main window and its client area as the table does", async () => {
    const page = await openPage(session);
    const [main] = table.windows;
    assert.ok(main.controls.length > 50);
    const places = await placesIn(page, "#client", main.controls.map((c) => c.name));
    for (const control of main.controls) {
      assert.deepEqual(measured(places[control.name], control), designed(control), control.name);
    }
    const client = await page.evaluate(() => {
      const box = document.getElementById("client").getBoundingClientRect();
      return { width: box.width, height: box.height };
    });
    assert.deepEqual(client, { width: main.clientWidth, height: main.clientHeight });
    await page.closeContext();
  });

  it("gives Tab the table's order with the image buttons at the tool bar's start", async () => {
    const page = await openPage(session);
    const [main] = table.windows;
    const places = await placesIn(page, "#client", main.controls.map((c) => c.name));
    const tabbed = main.controls.filter((c) => c.tab > 0);
    assert.deepEqual(tabbed.map((c) => places[c.name].tab), tabbed.map((c) => c.tab));
    for (const name of ["LoadButton", "SaveButton"]) {
      assert.equal(places[name].tab, places.Button1.tab, name);
    }
    // Tab from the last field goes on to the tool bar.
    await page.focus("#Bot_Vah");
    await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement.id), "LoadButton");
    await page.closeContext();
  });

  it("places the About window's controls as the table does", async () => {
    const page = await openPage(session);
    const [, about] = table.windows;
    await page.click("#Help1 .menutitle");
    await page.click("#about1");
    const ids = about.controls.map((c) => "About" + c.name);
    const places = await placesIn(page, ".aboutclient", ids);
    for (const control of about.controls) {
      assert.deepEqual(measured(places["About" + control.name], control), designed(control),
        control.name);
    }
    await page.closeContext();
  });
});
