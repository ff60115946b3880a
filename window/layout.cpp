// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/layout.h"

#include "graphics/colours.h"
#include "graphics/pictures.h"
#include "preview/planform.h"
#include "window/resultgrid.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace kelvane {

namespace {

// The places below are written out in client pixels and not derived from this height, so a taller
// tool bar moves nothing under it: the file name stays at 40 and the picture at 56.
constexpr int toolBarHeight = 33;
constexpr int fieldHeight = 21;
constexpr int labelHeight = 13;

// The colours of the value groups, in fields and result boxes alike.
constexpr Rgb wingColour = colours::blue;
constexpr Rgb tailColour = colours::green;
constexpr Rgb gapColour = colours::maroon;
constexpr Rgb totalColour = colours::black;

// One input field's place in client pixels, not relative to the schematic picture behind it. Its
// position in fieldPlaces also decides its tab number, so reordering the table changes how Tab
// moves.
struct FieldPlace {
    Parameter parameter;
    int left, top, width;
    Rgb colour;
};

// In tab order.
constexpr FieldPlace fieldPlaces[] = {
    {Parameter::B, 72, 80, 41, wingColour},     {Parameter::Li, 8, 144, 33, wingColour},
    {Parameter::Lk, 128, 144, 33, wingColour},  {Parameter::La, 256, 128, 33, wingColour},
    {Parameter::Vk, 104, 216, 33, wingColour},  {Parameter::Sa, 192, 200, 33, wingColour},
    {Parameter::Va, 256, 168, 33, wingColour},  {Parameter::Rh, 8, 232, 33, gapColour},
    {Parameter::Bh, 56, 272, 33, tailColour},   {Parameter::Lih, 8, 320, 33, tailColour},
    {Parameter::Lkh, 72, 320, 33, tailColour},  {Parameter::Lah, 128, 312, 33, tailColour},
    {Parameter::Vkh, 56, 376, 33, tailColour},  {Parameter::Sah, 96, 360, 33, tailColour},
    {Parameter::Vah, 160, 344, 33, tailColour},
};

// The result grid: one row every 16 pixels from the top of the first, each
// with its caption at the left; each column's place, box width and colour.
constexpr int gridTop = 48;
// A label is 13 pixels high, which leaves 3 pixels free between one row and the next.
constexpr int gridRowPitch = 16;
constexpr int rowCaptionLeft = 304;
// The "%:" behind the margin of a centre-of-gravity row.
constexpr int percentLeft = 456;

// Captions, result boxes and the "%:" labels all take their top from here, which keeps a row
// level. Row 0 is at 48 and row 2 at 48 + 16 * 2 = 80.
constexpr int rowTop(std::size_t row) {
    return gridTop + gridRowPitch * static_cast<int>(row);
}

struct ColumnPlace {
    int left, width;
    Rgb colour;
};

// Left edge, width and text colour of a column's result boxes. The margin box lies within the wing
// column's span (432 to 449 inside 416 to 451), so a row can hold a wing box or a margin box but
// not both without overlap. The "%:" at 456 follows 7 pixels after the margin box.
constexpr ColumnPlace columnPlace(GridColumn column) {
    switch (column) {
    case GridColumn::Wing:
        return {416, 35, wingColour};
    case GridColumn::Tailplane:
        return {488, 35, tailColour};
    case GridColumn::Total:
        return {560, 35, totalColour};
    case GridColumn::Margin:
        return {432, 17, totalColour};
    }
    // Reached just for a value outside the enumerators; a column added to GridColumn needs its own
    // case, or its boxes get width 0 at the left edge.
    return {};
}

// The "%:" behind the margin of a centre-of-gravity row: Label15 in the
// first such row, Label16 in the second.
std::string_view percentLabelName(std::size_t row) {
    constexpr std::string_view names[] = {"Label15", "Label16"};
    // Counts the margin rows above this one and uses the count as index: the first margin row has
    // none before it and gets names[0], the second gets names[1]. The row must be a margin row
    // with at most one other above it, as the array ends there.
    std::size_t before = 0;
    for (std::size_t r = 0; r < row; ++r) {
        before += isMarginRow(r) ? 1 : 0;
    }
    return names[before];
}

// The control name of a caption's label. The strings are built at the first call and kept in a
// static vector because ControlLayout::name is just a view and needs text that outlives it.
std::string_view captionName(Caption caption) {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all(captionCount);
        // Label1 lands at index 2 and Label13 at 14, the last one, while Label14 takes index 1.
        // Index 0, the window title, stays empty since it has no label. The arithmetic follows the
        // order of Caption, so moving an enumerator there means changing it here.
        for (int n = 1; n <= 14; ++n) {
            // Caption::Label14 comes right after the title, then Label1 on.
            const std::size_t index = n == 14 ? 1 : static_cast<std::size_t>(n) + 1;
            all[index] = "Label" + std::to_string(n);
        }
        return all;
    }();
    return names.at(static_cast<std::size_t>(caption));
}

// Bot_ and the parameter's name.
std::string_view fieldNameOf(Parameter parameter) {
    // Static for the same reason as in captionName: the views handed out point into these strings.
    // They are stored in the order of parameterNames and looked up by fileIndex, so both must
    // agree on the order.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (std::string_view name : parameterNames) {
            all.push_back("Bot_" + std::string(name));
        }
        return all;
    }();
    return names.at(fileIndex(parameter));
}

// Leaves width at 0, which means as wide as the text, so a caption can change language without a
// new size.
ControlLayout label(std::string_view name, int left, int top, std::string_view text) {
    ControlLayout control;
    control.name = name;
    control.kind = ControlKind::Label;
    control.left = left;
    control.top = top;
    control.height = labelHeight;
    control.text = text;
    return control;
}

ControlLayout captionLabel(Caption caption, int left, int top) {
    ControlLayout control = label(captionName(caption), left, top, designCaption(caption));
    // Ties the label to its caption, which is what WindowLayout::controlOf searches for; a label
    // made by label() alone can't be found that way.
    control.caption = caption;
    return control;
}

ControlLayout placed(std::string_view name, ControlKind kind, int left, int top, int width,
                     int height) {
    ControlLayout control;
    control.name = name;
    control.kind = kind;
    control.left = left;
    control.top = top;
    control.width = width;
    control.height = height;
    return control;
}

// Tool buttons share top 2 and height 22, which keeps them inside the 33 pixels of the tool bar.
ControlLayout toolButton(std::string_view name, ControlKind kind, int left, int width,
                         std::string_view text, std::string_view hint) {
    ControlLayout control = placed(name, kind, left, 2, width, 22);
    control.text = text;
    control.hint = hint;
    return control;
}

ControlLayout inPane(Pane pane, ControlLayout control) {
    control.pane = pane;
    return control;
}

// Builds the main window's controls in layer order: each push puts a control above those before
// it, so the order of the calls matters as much as the coordinates. Tab numbers are given
// separately at the end. It runs while mainWindowLayout is being initialised and so must not call
// that function, nor resultNameLabels or layoutJson, which use it.
std::vector<ControlLayout> mainControls(int clientWidth) {
    std::vector<ControlLayout> controls;
    // Both helpers take the control by value, so a caller may pass a named one and a copy is
    // stored, already marked with its pane.
    const auto schematicHalf = [&controls](ControlLayout control) {
        controls.push_back(inPane(Pane::Schematic, std::move(control)));
    };
    const auto resultsHalf = [&controls](ControlLayout control) {
        controls.push_back(inPane(Pane::Results, std::move(control)));
    };
    schematicHalf(placed("ToolBar1", ControlKind::ToolBar, 0, 0, clientWidth, toolBarHeight));
    schematicHalf(toolButton("LoadButton", ControlKind::ImageButton, 4, 23, "", "File open"));
    schematicHalf(toolButton("SaveButton", ControlKind::ImageButton, 27, 23, "", "File save as"));
    schematicHalf(toolButton("Button1", ControlKind::Button, 50, 55, "deutsch", "german version"));
    schematicHalf(
        toolButton("Button2", ControlKind::Button, 105, 56, "english", "english version"));

    // Under the tool bar from the bottom layer up: picture, preview, file
    // name, captions, result boxes, and the fields on top.
    const Picture schematic = schematicPicture();
    // The picture is asked for its own size, so the schematic is shown one to one and the fields
    // placed over it match its drawing.
    schematicHalf(placed("Image1", ControlKind::Picture, 0, 56, schematic.width, schematic.height));
    resultsHalf(placed("Image2", ControlKind::Preview, 312, 208, previewWidth, previewHeight));
    // Width 0 lets the label grow with the file name from its left edge.
    ControlLayout fileName = placed("Lab_fname", ControlKind::FileName, 19, 40, 0, labelHeight);
    fileName.colour = colours::maroon;
    fileName.ground = colours::silver;
    schematicHalf(fileName);

    resultsHalf(captionLabel(Caption::Label1, 416, 32));
    resultsHalf(captionLabel(Caption::Label2, 480, 32));
    resultsHalf(captionLabel(Caption::Label3, 560, 32));
    for (std::size_t row = 0; row < gridRowCount; ++row) {
        resultsHalf(captionLabel(rowCaptions[row], rowCaptionLeft, rowTop(row)));
    }
    schematicHalf(captionLabel(Caption::Label14, 96, 64));
    for (std::size_t row = 0; row < gridRowCount; ++row) {
        if (isMarginRow(row)) {
            resultsHalf(label(percentLabelName(row), percentLeft, rowTop(row), percentCaption));
        }
    }

    // Row and column come from the grid table, the pixels from rowTop and columnPlace, so a result
    // is moved by changing its entry in resultGridPlaces.
    for (const GridPlace& cell : resultGridPlaces) {
        const ColumnPlace column = columnPlace(cell.column);
        ControlLayout box = placed(resultLabelName(cell.label), ControlKind::ResultBox, column.left,
                                   rowTop(cell.row), column.width, labelHeight);
        box.colour = column.colour;
        box.ground = colours::silver;
        // The centre-of-gravity rows stand out in bold.
        box.bold = isMarginRow(cell.row);
        // Records which result the box shows, so that the window can fill it; its text starts
        // empty.
        box.result = cell.label;
        resultsHalf(box);
    }

    int tab = 0;
    for (const FieldPlace& field : fieldPlaces) {
        ControlLayout control = placed(fieldNameOf(field.parameter), ControlKind::Field, field.left,
                                       field.top, field.width, fieldHeight);
        control.colour = field.colour;
        control.text = startText(field.parameter);
        // Counts from 1, since 0 means that Tab does not stop: B gets 1 and Vah, the last of the
        // 15 fields, gets 15.
        control.tab = ++tab;
        control.parameter = field.parameter;
        schematicHalf(control);
    }
    // A second pass, because the buttons were added long before the fields for the sake of
    // layering but come after them in the tab order: Button1 gets 16 and Button2 gets 17. Controls
    // without a parameter hold an empty optional, which compares unequal to Parameter::B.
    for (ControlLayout& control : controls) {
        // The first field stands out on white.
        if (control.parameter == Parameter::B) {
            control.ground = colours::white;
        }
        // The language buttons follow the fields.
        if (control.kind == ControlKind::Button) {
            control.tab = ++tab;
        }
    }
    return controls;
}

// These words are part of the JSON format described in the header, so changing one changes what
// its readers must expect. A new ControlKind needs a case here, or it is written as an empty
// string.
std::string_view kindName(ControlKind kind) {
    switch (kind) {
    case ControlKind::ToolBar:
        return "toolbar";
    case ControlKind::ImageButton:
        return "imagebutton";
    case ControlKind::Button:
        return "button";
    case ControlKind::Picture:
        return "picture";
    case ControlKind::Preview:
        return "preview";
    case ControlKind::FileName:
        return "filename";
    case ControlKind::Label:
        return "label";
    case ControlKind::ResultBox:
        return "resultbox";
    case ControlKind::Field:
        return "field";
    }
    return "";
}

// Puts a backslash before quotes and backslashes and copies other bytes as they are, which keeps
// UTF-8 captions intact. Control characters are not converted, so the texts must not contain line
// breaks or tabs.
std::string jsonText(std::string_view text) {
    std::string json = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
        }
        json += c;
    }
    return json + "\"";
}

// Null is written without quotes, as the JSON value and not as a word; the About window's controls
// have no pane and get it.
std::string jsonPane(std::optional<Pane> pane) {
    if (!pane) {
        return "null";
    }
    return *pane == Pane::Schematic ? "\"schematic\"" : "\"results\"";
}

std::string jsonColour(Rgb colour) {
    constexpr char digits[] = "0123456789abcdef";
    std::string json = "\"#";
    // Each part gives two digits, high half first, so small values keep their leading zero: 128
    // becomes 80 and 5 becomes 05.
    for (const std::uint8_t part : {colour.r, colour.g, colour.b}) {
        json += digits[part >> 4];
        json += digits[part & 15];
    }
    return json + "\"";
}

// Writes one window with its controls in layer order, which a reader needs to stack them alike.
// The parameter, result and caption links are not written, so a reader has to match controls by
// name.
std::string jsonWindow(const WindowLayout& window) {
    const auto number = [](std::string_view key, int value) {
        return jsonText(key) + ":" + std::to_string(value);
    };
    std::string json = "{" + jsonText("name") + ":" + jsonText(window.name) + "," +
                       number("left", window.left) + "," + number("top", window.top) + "," +
                       number("outerWidth", window.outerWidth) + "," +
                       number("outerHeight", window.outerHeight) + "," +
                       number("clientWidth", window.clientWidth) + "," +
                       number("clientHeight", window.clientHeight) + ",\"controls\":[";
    for (std::size_t i = 0; i < window.controls.size(); ++i) {
        const ControlLayout& c = window.controls[i];
        json += std::string(i == 0 ? "" : ",") + "\n{\"name\":" + jsonText(c.name) +
                ",\"kind\":" + jsonText(kindName(c.kind)) + "," + number("left", c.left) + "," +
                number("top", c.top) + "," + number("width", c.width) + "," +
                number("height", c.height) + ",\"colour\":" + jsonColour(c.colour) +
                ",\"ground\":" + (c.ground ? jsonColour(*c.ground) : "null") +
                ",\"bold\":" + (c.bold ? "true" : "false") + ",\"text\":" + jsonText(c.text) +
                ",\"hint\":" + jsonText(c.hint) + "," + number("tab", c.tab) +
                ",\"pane\":" + jsonPane(c.pane) + "}";
    }
    return json + "]}";
}

} // namespace

std::string layoutJson() {
    return "{\"fontPixels\":" + std::to_string(fontPixels) + ",\"windows\":[" +
           jsonWindow(mainWindowLayout()) + ",\n" + jsonWindow(aboutWindowLayout()) + "]}\n";
}

// Collects the names in reading order: column caption if the column has one, row caption, margin
// box, "%:". They are control names, not the texts shown, so they stay right when the language
// changes.
std::vector<std::string_view> resultNameLabels(ResultLabel result) {
    const WindowLayout& window = mainWindowLayout();
    const GridPlace& place = gridPlace(result);
    std::vector<std::string_view> names;
    if (const std::optional<Caption> column = columnCaption(place.column)) {
        names.push_back(window.controlOf(*column).name);
    }
    names.push_back(window.controlOf(rowCaptions[place.row]).name);
    if (isMarginRow(place.row)) {
        // The margin box must not name itself, so the search for the row's margin cell is skipped
        // when that is the result asked for; the "%:" label is added either way.
        if (place.column != GridColumn::Margin) {
            for (const GridPlace& cell : resultGridPlaces) {
                if (cell.row == place.row && cell.column == GridColumn::Margin) {
                    names.push_back(resultLabelName(cell.label));
                }
            }
        }
        names.push_back(percentLabelName(place.row));
    }
    return names;
}

// Returns the first control of that name, or throws std::out_of_range, so a misspelt name fails at
// once. The reference points into this window's vector and lasts as long as that is unchanged.
const ControlLayout& WindowLayout::control(std::string_view controlName) const {
    for (const ControlLayout& c : controls) {
        if (c.name == controlName) {
            return c;
        }
    }
    throw std::out_of_range("no control " + std::string(controlName) + " in " + std::string(name));
}

// Labels without a caption hold an empty optional and never match. In the About window no control
// has one, so there this throws for any caption.
const ControlLayout& WindowLayout::controlOf(Caption caption) const {
    for (const ControlLayout& c : controls) {
        if (c.caption == caption) {
            return c;
        }
    }
    throw std::out_of_range("no label of that caption in " + std::string(name));
}

// Built at the first call and shared from then on; being a static constant, it can be referred to
// until the program ends.
const WindowLayout& mainWindowLayout() {
    static const WindowLayout layout = [] {
        WindowLayout window;
        window.name = "Form1";
        window.left = 262;
        window.top = 155;
        window.outerWidth = 611;
        window.outerHeight = 448;
        // Where no window manager draws a frame.
        window.clientWidth = 603;
        window.clientHeight = 402;
        window.controls = mainControls(window.clientWidth);
        return window;
    }();
    return layout;
}

const WindowLayout& aboutWindowLayout() {
    static const WindowLayout layout = [] {
        WindowLayout window;
        window.name = "Form2";
        window.left = 107;
        window.top = 161;
        window.outerWidth = 386;
        window.outerHeight = 177;
        // What a 4-pixel border and a 19-pixel title leave of the frame.
        window.clientWidth = window.outerWidth - 8;
        window.clientHeight = window.outerHeight - 27;
        // Both sentences fit their designed widths (364 and 349) in the
        // window font, which runs wider than the designed one.
        ControlLayout german =
            label("Label1", 8, 16, "Dieses Programm berechnet den Schwerpunkt von Flugmodellen. ");
        german.bold = true;
        ControlLayout english = label(
            "Label2", 16, 48, "This program calculates the centre of gravity of model aircraft.");
        english.bold = true;
        // Centred in the client width of 378: 152 pixels are free on its left and 151 on its
        // right.
        ControlLayout ok = placed("Button1", ControlKind::Button, 152, 112, 75, 25);
        ok.text = "O.K.";
        window.controls = {german, english, label("Label3", 96, 80, "https://kelvane.example.org"),
                           ok};
        return window;
    }();
    return layout;
}

} // namespace kelvane
