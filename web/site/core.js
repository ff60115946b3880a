// SPDX-License-Identifier: GPL-3.0-or-later
// The bridge to the core: its handlers and tables as functions, and the names
// of the fields and results it enumerates.

export const $ = (id) => document.getElementById(id);

// The core's module once started: its memory and file system.
export let core = null;
export let api = null;
export let fieldNames = [];
export let labelNames = [];
// "Kelvane Files (*.dat)|*.dat": the type as the dialogs list it, and the pattern.
export let fileFilter = null;

function bind(module) {
  const cwrap = module.cwrap;
  const text = (name, ...args) => cwrap(name, "string", args);
  const number = (name, ...args) => cwrap(name, "number", args);
  api = {
    parameterCount: number("kv_parameter_count"),
    parameterName: text("kv_parameter_name", "number"),
    labelCount: number("kv_label_count"),
    labelName: text("kv_label_name", "number"),
    buttonLanguage: number("kv_button_language", "string"),
    languageCode: text("kv_language_code", "number"),
    word: text("kv_word", "string", "number"),
    start: number("kv_start"),
    startText: text("kv_start_text", "number"),
    fieldChanged: number("kv_field_changed"),
    load: number("kv_load", "string"),
    save: number("kv_save"),
    saveAs: number("kv_save_as"),
    labelText: text("kv_label_text", "number"),
    errorText: text("kv_error_text"),
    fileNameLabel: text("kv_file_name_label"),
    savedFile: text("kv_saved_file"),
    previewRgba: number("kv_preview_rgba"),
    fileFilter: text("kv_file_filter"),
    currentFileName: text("kv_current_file_name"),
    fileWriteFailed: number("kv_file_write_failed", "string"),
    previewFact: text("kv_preview_fact", "number"),
    centreOfGravityLabel: text("kv_centre_of_gravity_label", "number"),
  };
  const list = (count, item) => Array.from({ length: count }, (_, i) => item(i));
  fieldNames = list(api.parameterCount(), api.parameterName);
  labelNames = list(api.labelCount(), api.labelName);
  const [type, pattern] = api.fileFilter().split("|");
  fileFilter = { text: type, pattern };
}

// Starts the core (kelvane-core.js, loaded before the page's modules) with
// the page's answers to its questions: a field's text, a new field text,
// the name to save under.
export async function startCore(answers) {
  core = await window.createKelvane(answers);
  // Files live in a folder of their own; Save without a chosen name writes "NoName" there.
  core.FS.mkdir("/files");
  core.FS.chdir("/files");
  bind(core);
}

// The input field of parameter `index` in file order, or of the name.
export const field = (index) => $("Bot_" + (typeof index === "number" ? fieldNames[index] : index));

export function setText(element, text) {
  if (element.textContent !== text) element.textContent = text;
}
