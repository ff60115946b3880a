// SPDX-License-Identifier: GPL-3.0-or-later
// Files: the core's commands decide what happens (whether Save asks for a
// name, what it proposes, the default extension, which file is written);
// the page supplies the dialogs and the writing. Where the browser has the
// File System Access API, Load keeps the picked file's handle and a Save of
// that name writes the file itself; elsewhere saved files are downloads.
import { $, api, core, fileFilter } from "./core.js";
import { finish } from "./controls.js";

const hasFileAccess = () =>
  typeof window.showOpenFilePicker === "function" &&
  typeof window.showSaveFilePicker === "function";

// The picked file and the name the core holds for it.
let fileHandle = null; // { name, handle }

function bindHandle(handle) {
  fileHandle = handle ? { name: api.currentFileName(), handle } : null;
}

const pickerTypes = () => [{
  description: fileFilter.text,
  accept: { "application/octet-stream": [fileFilter.pattern.slice(1)] },
}];

export async function load() {
  if (!hasFileAccess()) {
    const picker = $("OpenDialog1");
    picker.value = "";
    picker.click();
    return;
  }
  let handle = null;
  try {
    [handle] = await window.showOpenFilePicker({ types: pickerTypes() });
  } catch {
    handle = null; // cancelled
  }
  let bytes = null;
  if (handle) {
    try {
      bytes = new Uint8Array(await (await handle.getFile()).arrayBuffer());
    } catch {
      bytes = null; // a file that cannot be read is passed over, as one that cannot be opened
    }
  }
  loadPicked(handle ? handle.name : null, bytes, handle);
}

async function picked(file) {
  const bytes = file ? new Uint8Array(await file.arrayBuffer()) : null;
  loadPicked(file ? file.name : null, bytes, null);
}

// Load of the chosen name (null: cancelled) with the file's bytes (null:
// it could not be read, so the core finds no such file).
function loadPicked(name, bytes, handle) {
  if (bytes) core.FS.writeFile(name, bytes);
  const failed = api.load(name);
  if (bytes) core.FS.unlink(name);
  if (name !== null) bindHandle(handle);
  finish(failed);
}

// The core asks for a name through promptFileName while a command runs,
// but the dialogs answer later: the first call answers null (the command
// ends as if cancelled) and notes the question; once the user has chosen,
// the command runs again and the call answers with the chosen name.
let nameAnswer = null;
let nameAsked = null; // the name the core proposed, when it asked

export function promptFileName(proposed) {
  if (nameAnswer !== null) {
    const answer = nameAnswer;
    nameAnswer = null;
    return answer;
  }
  nameAsked = proposed;
  return null;
}

async function save(command) {
  nameAsked = null;
  let failed = command();
  if (nameAsked !== null) {
    const answer = await askFileName(nameAsked);
    if (answer) {
      nameAnswer = answer.name;
      failed = command();
      const taken = nameAnswer === null;
      nameAnswer = null;
      if (taken) bindHandle(answer.handle);
    }
  }
  // Save and Save as write into the core's own folder; those bytes go on
  // to the picked file or to the browser as a download.
  const written = api.savedFile();
  if (written) {
    const bytes = core.FS.readFile(written);
    core.FS.unlink(written);
    if (fileHandle && fileHandle.name === written) {
      try {
        await writeHandle(fileHandle.handle, bytes);
      } catch (error) {
        failed = api.fileWriteFailed(String(error && error.name));
      }
    } else if (downloadable(written)) {
      download(written, bytes);
    } else {
      failed = api.fileWriteFailed("NameTooLong");
    }
  }
  finish(failed);
}

// The name to save under, from the system's save picker or the page's own
// dialog; null when the user cancelled.
async function askFileName(proposed) {
  if (!hasFileAccess()) {
    const name = await nameDialog(proposed);
    return name === null ? null : { name, handle: null };
  }
  try {
    const options = { types: pickerTypes() };
    if (proposed) options.suggestedName = proposed;
    const handle = await window.showSaveFilePicker(options);
    return { name: handle.name, handle };
  } catch {
    return null;
  }
}

// The writable stream replaces the file only when it closes.
async function writeHandle(handle, bytes) {
  const writable = await handle.createWritable();
  try {
    await writable.write(bytes);
  } catch (error) {
    await writable.abort().catch(() => {});
    throw error;
  }
  await writable.close();
}

const fileNameOf = (path) => path.slice(path.lastIndexOf("/") + 1);

// A download is written beside a longer name until it is complete
// (Chromium adds ".crdownload"), and the disks' file names end at 255
// bytes: a longer name is dropped without a word.
const longestDownloadName = 244;
const downloadable = (path) =>
  new TextEncoder().encode(fileNameOf(path)).length <= longestDownloadName;

function download(path, bytes) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
  link.download = fileNameOf(path);
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

// The save dialog in the window's style: a name, OK and Cancel (Enter and
// Escape); resolves to the name, or null when cancelled.
function nameDialog(proposed) {
  const dialog = $("SaveDialog1");
  const name = $("SaveDialog1Name");
  $("SaveDialog1Type").textContent = fileFilter.text;
  name.value = proposed;
  dialog.returnValue = "";
  dialog.showModal(); // focuses the name field
  name.select(); // typing replaces the proposal
  return new Promise((resolve) => {
    dialog.addEventListener("close",
      () => resolve(dialog.returnValue === "ok" ? name.value : null), { once: true });
  });
}

export const saveCommand = () => save(api.save);
export const saveAsCommand = () => save(api.saveAs);

export function wireFiles() {
  const picker = $("OpenDialog1");
  picker.accept = fileFilter.pattern.slice(1);
  picker.addEventListener("change", () => picked(picker.files[0] || null));
  picker.addEventListener("cancel", () => picked(null));
}
