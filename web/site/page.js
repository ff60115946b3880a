// SPDX-License-Identifier: GPL-3.0-or-later
// The page side of the main window: it starts the core, hands it the
// controls and wires every command to its handler.
import { api, field, fieldNames, startCore } from "./core.js";
import {
  fieldChanged, fieldText, hideAbout, setCaptions, setFieldText, showAbout, startWindow,
  wireControls,
} from "./controls.js";
import { applyDesignFromAddress, followAddress } from "./address.js";
import { load, promptFileName, saveAsCommand, saveCommand, wireFiles } from "./files.js";
import { command, wireMenu } from "./menu.js";
import { keepForOffline } from "./app.js";
import { watchScreen } from "./screen.js";
import { nameForAssistiveTechnology } from "./speech.js";

watchScreen();

// The desktop's handlers by the names the table gives them, in each window.
const handlers = {
  Form1: {
    Load1Click: load,
    Save1Click: saveCommand,
    Saveas1Click: saveAsCommand,
    Print1Click: () => window.print(),
    about1Click: showAbout,
  },
  Form2: { Button1Click: hideAbout },
};

// Every menu item and button the build wrote from the table runs its
// handler; a language's button shows the words in its language.
function wireCommands() {
  for (const element of document.querySelectorAll("[data-handler], [data-language]")) {
    const language = api.buttonLanguage(element.id);
    const window = element.closest(".window").id;
    const handler = language >= 0 ? () => setCaptions(language) : handlers[window][element.dataset.handler];
    if (handler) command(element.id, handler);
  }
  command("Form2Close", hideAbout);
}

await startCore({ promptFileName, fieldText, setFieldText });
if (!applyDesignFromAddress()) {
  fieldNames.forEach((name, i) => { field(name).value = api.startText(i); });
}
nameForAssistiveTechnology();
wireControls();
wireMenu();
wireCommands();
wireFiles();
followAddress(fieldChanged);
startWindow();
document.documentElement.dataset.ready = "true";
keepForOffline();
