// SPDX-License-Identifier: GPL-3.0-or-later
// The page side of the main window: it starts the core, hands it the
// controls and wires every command to its handler.
import { api, field, fieldNames, startCore, table } from "./core.js";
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

function wireCommands() {
  command("Load1", load);
  command("LoadButton", load);
  command("Save1", saveCommand);
  command("Saveas1", saveAsCommand);
  command("SaveButton", saveAsCommand);
  command("Print1", () => window.print());
  table.languages.forEach(({ button }) => command(button, () => setCaptions(button)));
  command("about1", showAbout);
  command("AboutButton1", hideAbout);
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
