// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar: its menus by mouse, finger and keyboard, as the desktop's
// menu bar takes them, and the commands its items and the tool bar run.
import { $ } from "./core.js";
import { lastFocusInMainWindow } from "./controls.js";

const menus = () => [...document.querySelectorAll(".menu")];
const openMenu = () => document.querySelector(".menu.open");
const titleOf = (menu) => menu.querySelector(".menutitle");
const itemsOf = (menu) => [...menu.querySelectorAll(".items button")];
const inMenuBar = (element) => element !== null && $("MainMenu1").contains(element);

function setOpen(menu, open) {
  menu.classList.toggle("open", open);
  titleOf(menu).setAttribute("aria-expanded", String(open));
}

function closeMenus() {
  menus().forEach((menu) => setOpen(menu, false));
}

// Where the focus was before the menu bar took it; it goes back there when
// the menu bar is left or one of its commands runs.
let menuReturn = null;

// The focus goes back into the main window even when the menu bar was
// entered from the About window: the menu belongs to the main window.
function enterMenuBar(menu = menus()[0]) {
  const active = document.activeElement;
  if (!inMenuBar(active)) {
    menuReturn = $("Form1").contains(active) ? active : lastFocusInMainWindow();
  }
  titleOf(menu).focus();
}

function leaveMenuBar() {
  const back = menuReturn;
  menuReturn = null;
  if (inMenuBar(document.activeElement)) {
    if (back && back !== document.body && back.isConnected) back.focus();
    else document.activeElement.blur();
  }
  closeMenus();
}

// Opens `menu` with the focus on its item `index` (from the end when negative).
function openWithItem(menu, index) {
  closeMenus();
  setOpen(menu, true);
  const items = itemsOf(menu);
  items[(index + items.length) % items.length].focus();
}

// The menu bar's keys: Left/Right go from menu to menu, Down/Up open a menu
// and move in it, Enter and Space run an item, an item's access letter runs
// it (or goes to the next item with that letter), Escape and Tab leave.
function menuKey(event) {
  const all = menus();
  const menu = event.target.closest(".menu");
  const onTitle = event.target.classList.contains("menutitle");
  const items = itemsOf(menu);
  const at = items.indexOf(event.target);
  const neighbour = (step) => all[(all.indexOf(menu) + step + all.length) % all.length];
  const key = event.key;
  if (key === "ArrowLeft" || key === "ArrowRight") {
    const next = neighbour(key === "ArrowLeft" ? -1 : 1);
    if (openMenu()) openWithItem(next, 0);
    else titleOf(next).focus();
  } else if (onTitle && ["ArrowDown", "Enter", " "].includes(key)) {
    openWithItem(menu, 0);
  } else if (onTitle && key === "ArrowUp") {
    openWithItem(menu, -1);
  } else if (!onTitle && (key === "ArrowDown" || key === "ArrowUp")) {
    items[(at + (key === "ArrowDown" ? 1 : items.length - 1)) % items.length].focus();
  } else if (!onTitle && (key === "Home" || key === "End")) {
    items[key === "Home" ? 0 : items.length - 1].focus();
  } else if (!onTitle && (key === "Enter" || key === " ")) {
    event.target.click();
  } else if (key === "Escape" || key === "Tab") {
    leaveMenuBar();
  } else if (!onTitle && key.length === 1 && !event.ctrlKey && !event.altKey && !event.metaKey) {
    const letter = key.toLowerCase();
    const matching = items.filter((item) =>
      item.querySelector("u")?.textContent.toLowerCase() === letter);
    if (matching.length === 1) matching[0].click();
    else if (matching.length > 1) matching[(matching.indexOf(event.target) + 1) % matching.length].focus();
    else return;
  } else {
    return;
  }
  event.preventDefault();
}

// F10, or Alt pressed and released with no other key, enters the menu bar
// or leaves it again.
let altAlone = false;

function wireMenuKeys() {
  document.addEventListener("keydown", (event) => {
    altAlone = event.key === "Alt";
    const plain = !event.ctrlKey && !event.altKey && !event.metaKey && !event.shiftKey;
    if (event.key === "F10" && plain) {
      event.preventDefault();
      toggleMenuBar();
    }
  });
  document.addEventListener("keyup", (event) => {
    if (event.key === "Alt" && altAlone) {
      event.preventDefault();
      toggleMenuBar();
    }
    altAlone = false;
  });
  document.addEventListener("pointerdown", () => { altAlone = false; }, true);
  $("MainMenu1").addEventListener("keydown", menuKey);
  // Focus that goes elsewhere (a click into a field) closes the menus.
  $("MainMenu1").addEventListener("focusout", (event) => {
    if (!inMenuBar(event.relatedTarget)) {
      menuReturn = null;
      closeMenus();
    }
  });
}

function toggleMenuBar() {
  if ($("errorBox").open) return;
  if (inMenuBar(document.activeElement)) leaveMenuBar();
  else enterMenuBar();
}

export function wireMenu() {
  menus().forEach((menu) => {
    titleOf(menu).addEventListener("click", (event) => {
      event.stopPropagation();
      if (menu.classList.contains("open")) {
        leaveMenuBar();
        return;
      }
      enterMenuBar(menu);
      closeMenus();
      setOpen(menu, true);
    });
    // Moving along an open menu bar switches menus; a finger does not hover
    // (its tap's made-up hover would open the menu its click then closes).
    titleOf(menu).addEventListener("pointerenter", (event) => {
      if (event.pointerType !== "mouse") return;
      if (openMenu() && !menu.classList.contains("open")) {
        closeMenus();
        setOpen(menu, true);
        titleOf(menu).focus();
      }
    });
  });
  // A click into the menu bar leaves the focus where it was, as the
  // desktop's menu does.
  $("MainMenu1").addEventListener("mousedown", (event) => event.preventDefault());
  document.addEventListener("click", closeMenus);
  wireMenuKeys();
}

export function command(id, handler) {
  $(id).addEventListener("click", () => {
    leaveMenuBar();
    handler();
  });
}

