// SPDX-License-Identifier: GPL-3.0-or-later
// The two windows as designed: every control's name, kind, place and size,
// font, colours, starting text and tab position, and each window's place and
// sizes. The desktop window builds its controls from it; the web build writes
// the page's control placement from it.
#pragma once

#include "calc/balance.h"
#include "calc/parameters.h"
#include "graphics/canvas.h"
#include "window/captions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

enum class ControlKind : std::uint8_t {
    ToolBar,
    ImageButton, // a tool button showing a picture, never focused
    Button,
    Picture,  // Image1, the schematic
    Preview,  // Image2
    FileName, // Lab_fname
    Label,
    ResultBox,
    Field,
};

// The main window's two halves. Where a screen is narrower than the window
// (the browser page on a phone) they stack: the schematic with its fields
// and the tool bar above, the result grid with the preview below.
enum class Pane : std::uint8_t {
    Schematic,
    Results,
};

// Every control's text is in the window's font, this many pixels high.
inline constexpr int fontPixels = 11;

struct ControlLayout {
    std::string_view name;
    ControlKind kind = ControlKind::Label;
    // Client pixels at 96 dots per inch from the top left of the client area
    // under the menu bar (the tool bar is part of it).
    int left = 0, top = 0;
    // 0: as wide as its text, keeping its left edge.
    int width = 0;
    int height = 0;
    Rgb colour;                // text
    std::optional<Rgb> ground; // none: the window's face
    bool bold = false;
    std::string_view text; // what it shows at the start
    std::string_view hint; // tool tip
    // Place in the tab order from 1; 0 where Tab never stops.
    int tab = 0;
    // What the control shows, where the window changes it.
    std::optional<Parameter> parameter;
    std::optional<ResultLabel> result;
    std::optional<Caption> caption;
    // The main window's half it belongs to; none in the About window.
    std::optional<Pane> pane;
};

struct WindowLayout {
    std::string_view name;
    int left = 0, top = 0;               // the frame's designed place on the screen
    int outerWidth = 0, outerHeight = 0; // the frame's designed size
    int clientWidth = 0, clientHeight = 0;
    // Bottom layer first: a later control covers an earlier one.
    std::vector<ControlLayout> controls;

    const ControlLayout& control(std::string_view controlName) const;
    // The label that shows `caption`.
    const ControlLayout& controlOf(Caption caption) const;
};

// Form1: tool bar, schematic with the 15 fields, captions, result grid,
// preview and file name.
const WindowLayout& mainWindowLayout();
// Form2, the About window.
const WindowLayout& aboutWindowLayout();

// The main window's labels that name a result box, as a reader takes them:
// its column's caption, its row's caption and, in a centre-of-gravity row,
// the margin box and the "%:" behind it (the margin box itself is named by
// its row and that "%:").
std::vector<std::string_view> resultNameLabels(ResultLabel result);

// Both windows as one JSON document: {"fontPixels": 11, "windows": [{"name":
// "Form1", "left", "top", "outerWidth", "outerHeight", "clientWidth",
// "clientHeight", "controls": [{"name", "kind", "left", "top", "width",
// "height", "colour": "#rrggbb", "ground": "#rrggbb" or null, "bold", "text",
// "hint", "tab", "pane"}, ...]}, ...]}; kinds in lower case ("toolbar",
// "imagebutton", "button", "picture", "preview", "filename", "label",
// "resultbox", "field"); panes "schematic", "results" or null.
std::string layoutJson();

} // namespace kelvane
