// SPDX-License-Identifier: GPL-3.0-or-later
// Each control of the page stands where the window's layout table puts it,
// measured in the laid-out page, and Tab visits them in the table's order.
// The page scales the window to the screen: on a screen twice the window's
// width every designed pixel is two CSS pixels, exactly.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { layoutTable, openPage, startBrowser } from "./support.mjs";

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

const scale = 2;

// Where the table puts a control, at the page's scale; a width of 0 follows the text.
function designed(control) {
  const place = { left: control.left, top: control.top, height: control.height };
  if (control.width > 0) place.width = control.width;
  return Object.fromEntries(Object.entries(place).map(([key, pixels]) => [key, pixels * scale]));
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
  let open;
  before(async () => {
    session = await startBrowser();
    table = await layoutTable();
    // Twice as wide as the window and taller than twice its height.
    const width = table.windows[0].clientWidth * scale;
    open = () => openPage(session, { width, height: width });
  });
  after(async () => { await session.close(); });

  it("places every control of the main window and its client area as the table does", async () => {
    const page = await open();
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
    assert.deepEqual(client, { width: main.clientWidth * scale, height: main.clientHeight * scale });
    await page.closeContext();
  });

  it("gives Tab the table's order with the image buttons at the tool bar's start", async () => {
    const page = await openPage(session);
    const [main] = table.windows;
    const tabbed = main.controls.filter((c) => c.tab > 0).sort((a, b) => a.tab - b.tab);
    const pageOrder = await page.evaluate(() =>
      [...document.querySelectorAll("#client [tabindex='0']")].map((element) => element.id));
    assert.deepEqual(pageOrder.filter((id) => tabbed.some((c) => c.name === id)),
      tabbed.map((c) => c.name));
    // The image buttons join the tool bar's push buttons, before them.
    const tools = pageOrder.slice(pageOrder.indexOf("LoadButton"));
    assert.deepEqual(tools, ["LoadButton", "SaveButton", "Button1", "Button2"]);
    // Tab from the last field goes on to the tool bar.
    await page.focus("#Bot_Vah");
    await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement.id), "LoadButton");
    await page.closeContext();
  });

  it("places the About window's controls as the table does", async () => {
    const page = await open();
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
