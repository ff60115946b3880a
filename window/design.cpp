// SPDX-License-Identifier: GPL-3.0-or-later
// The controls of both windows as designed; WindowTable places them. Kept as
// constant rows, so the table costs the page's core little code.
#include "window/table.h"

#include "graphics/pictures.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kelvane {

namespace {

using Role = ColourRole;
using enum GridColumn;

// In tab order: the wing, the gap, the tailplane. The first field stands out
// on white.
constexpr FieldDesign fields[] = {
    {Parameter::B, 72, 80, 41, Role::Wing, Role::FirstFieldGround},
    {Parameter::Li, 8, 144, 33, Role::Wing, {}},
    {Parameter::Lk, 128, 144, 33, Role::Wing, {}},
    {Parameter::La, 256, 128, 33, Role::Wing, {}},
    {Parameter::Vk, 104, 216, 33, Role::Wing, {}},
    {Parameter::Sa, 192, 200, 33, Role::Wing, {}},
    {Parameter::Va, 256, 168, 33, Role::Wing, {}},
    {Parameter::Rh, 8, 232, 33, Role::Gap, {}},
    {Parameter::Bh, 56, 272, 33, Role::Tailplane, {}},
    {Parameter::Lih, 8, 320, 33, Role::Tailplane, {}},
    {Parameter::Lkh, 72, 320, 33, Role::Tailplane, {}},
    {Parameter::Lah, 128, 312, 33, Role::Tailplane, {}},
    {Parameter::Vkh, 56, 376, 33, Role::Tailplane, {}},
    {Parameter::Sah, 96, 360, 33, Role::Tailplane, {}},
    {Parameter::Vah, 160, 344, 33, Role::Tailplane, {}},
};

// A box column of the result grid. The views point at literals, so the rows can be constants;
// addGrid turns the caption into a std::string for the table.
struct ColumnRow {
    GridColumn column;
    std::string_view caption;
    int captionLeft, boxLeft, boxWidth;
    ColourRole colour;
};

// The margin box spans 432 to 449 (432 + 17), inside the wing box's 416 to 451 (416 + 35), so no
// grid row may hold boxes in both columns. Only the rows Label12 and Label13 use the margin, and
// they have no wing box.
constexpr ColumnRow columns[] = {
    {Wing, "Label1", 416, 416, 35, Role::Wing},
    {Tailplane, "Label2", 480, 488, 35, Role::Tailplane},
    {Total, "Label3", 560, 560, 35, Role::Total},
    {Margin, "", 0, 432, 17, Role::Total},
};

struct CellRow {
    ResultLabel result;
    GridColumn column;
};

// The array has room for three boxes; a row with fewer leaves the rest empty. A box's place in the
// array says nothing about its column: Label11's first and only cell is in the tailplane column.
struct GridRowDesign {
    std::string_view caption;
    std::array<std::optional<CellRow>, 3> cells;
    std::string_view percentLabel;
};

// From the top, each row's caption and boxes.
constexpr GridRowDesign grid[] = {
    {"Label4",
     {CellRow{ResultLabel::St, Wing}, CellRow{ResultLabel::Sh, Tailplane},
      CellRow{ResultLabel::S, Total}},
     ""},
    {"Label5", {CellRow{ResultLabel::Lmt, Wing}, CellRow{ResultLabel::Lmh, Tailplane}}, ""},
    {"Label6", {CellRow{ResultLabel::Lamt, Wing}, CellRow{ResultLabel::Lamh, Tailplane}}, ""},
    {"Label7",
     {CellRow{ResultLabel::Caalt, Wing}, CellRow{ResultLabel::Caalh, Tailplane},
      CellRow{ResultLabel::Caal, Total}},
     ""},
    {"Label8",
     {CellRow{ResultLabel::Rnpt, Wing}, CellRow{ResultLabel::Rnph, Tailplane},
      CellRow{ResultLabel::Rnp, Total}},
     ""},
    {"Label9", {CellRow{ResultLabel::Xnplm, Total}}, ""},
    {"Label10", {CellRow{ResultLabel::Rhe, Total}}, ""},
    {"Label11", {CellRow{ResultLabel::Emdeda, Tailplane}}, ""},
    // The larger margin and its position, then the smaller.
    {"Label12",
     {CellRow{ResultLabel::Stabv, Margin}, CellRow{ResultLabel::Rsp2, Total}},
     "Label15"},
    {"Label13",
     {CellRow{ResultLabel::Stabh, Margin}, CellRow{ResultLabel::Rsp1, Total}},
     "Label16"},
};

// Columns and rows are appended, so `data` must come without any. The order of `grid` is the order
// of the rows: Emdeda stands in the eighth, which is row 7 in resultGridPlaces, so moving a row
// means changing that table too.
void addGrid(TableData& data) {
    data.gridGeometry = {32, 48, 16, 304, 456, "Image2", 312};
    for (const ColumnRow& c : columns) {
        data.columns.push_back(
            {c.column, std::string(c.caption), c.captionLeft, c.boxLeft, c.boxWidth, c.colour});
    }
    for (const GridRowDesign& row : grid) {
        // The reference stays good through this pass because only the next one adds to data.grid,
        // which could move the rows.
        GridRow& r = data.grid.emplace_back();
        r.caption = row.caption;
        r.percentLabel = row.percentLabel;
        for (const std::optional<CellRow>& cell : row.cells) {
            if (cell) {
                // The box has no name of its own in the rows; it is named after its result.
                r.cells.push_back(
                    {std::string(resultLabelName(cell->result)), cell->result, cell->column});
            }
        }
    }
}

// The handler is written out here, while addMenu derives it from the item's name. Load1 gives
// "Load1Click" both ways; renaming a menu item means changing both strings of its button.
struct ToolRow {
    std::string_view name;
    ControlKind kind;
    int width;
    std::string_view command, handler;
    ToolPicture picture;
};

// Each image button shares the command of its menu item; the language
// buttons' languages are the words table's.
constexpr ToolRow tools[] = {
    {"LoadButton", ControlKind::ImageButton, 23, "Load1", "Load1Click", ToolPicture::Folder},
    {"SaveButton", ControlKind::ImageButton, 23, "Saveas1", "Saveas1Click", ToolPicture::Diskette},
    {"Button1", ControlKind::Button, 55, "", "Button1Click", ToolPicture::None},
    {"Button2", ControlKind::Button, 56, "", "Button2Click", ToolPicture::None},
};

void addToolBar(TableData& data) {
    data.toolBar.name = "ToolBar1";
    data.toolBar.height = 33;
    data.toolBar.indent = 4;
    data.toolBar.buttonTop = 2;
    data.toolBar.buttonHeight = 22;
    for (const ToolRow& t : tools) {
        data.toolBar.tools.push_back({std::string(t.name), t.kind, t.width, std::string(t.command),
                                      std::string(t.handler), t.picture});
    }
}

// The schematic's control takes its size from the picture itself, so a redrawn schematic needs no
// new numbers here.
void addPlaced(TableData& data) {
    const Picture schematic = schematicPicture();
    ControlLayout fileName =
        makeControl("Lab_fname", ControlKind::FileName, 19, 40, 0, labelHeight);
    fileName.colour = Role::FileName;
    fileName.ground = Role::FileNameGround;
    ControlLayout millimetres = makeControl("Label14", ControlKind::Label, 96, 64, 0, labelHeight);
    millimetres.word = "Label14";
    // Label14 lies on the picture, the fields too.
    data.placed = {
        makeControl("Image1", ControlKind::Picture, 0, 56, schematic.width, schematic.height),
        fileName,
        millimetres,
    };
    // The list above holds copies, so the pane is set on the table's own controls; setting it on
    // the locals now would change nothing.
    for (ControlLayout& placed : data.placed) {
        placed.pane = Pane::Schematic;
    }
}

// Exactly one of the two names is filled: a row with an empty `menu` is an item.
struct MenuRow {
    std::string_view menu, item; // a menu, or an item of the menu before
};

constexpr MenuRow menus[] = {
    {"File1", ""},  {"", "Load1"}, {"", "Save1"},  {"", "Saveas1"},
    {"", "Print1"}, {"Help1", ""}, {"", "about1"},
};

// The flat rows become nested menus: File1 opens a menu that takes the next four items, then Help1
// opens one that takes about1.
void addMenu(TableData& data) {
    data.menuBar.name = "MainMenu1";
    for (const MenuRow& row : menus) {
        if (!row.menu.empty()) {
            data.menuBar.menus.push_back({std::string(row.menu), std::string(row.menu), "", {}});
        } else {
            // back() needs a menu to exist, so the first row must be a menu, and each item must
            // stand after its own menu and before the next.
            const std::string item(row.item);
            // Each item runs the handler named after it.
            data.menuBar.menus.back().items.push_back({item, item, "", item + "Click"});
        }
    }
}

struct AboutRow {
    std::string_view name;
    ControlKind kind;
    int left, top, width, height;
    bool bold;
};

constexpr AboutRow about[] = {
    {"Label1", ControlKind::Label, 8, 16, 0, 13, true},
    {"Label2", ControlKind::Label, 16, 48, 0, 13, true},
    {"Label3", ControlKind::Label, 96, 80, 0, 13, false},
    {"Button1", ControlKind::Button, 152, 112, 75, 25, false},
};

// The word key gets the prefix "Form2." because the main window uses the same names: its wing
// caption is Label1 too, and this one looks up "Form2.Label1". The handler gets no prefix, so
// "Button1Click" is also the tool bar's, and only the window tells the two apart.
void addAbout(TableData& data) {
    for (const AboutRow& row : about) {
        ControlLayout control =
            makeControl(std::string(row.name), row.kind, row.left, row.top, row.width, row.height);
        control.bold = row.bold;
        control.word = "Form2." + control.name;
        if (row.kind == ControlKind::Button) {
            control.handler = control.name + "Click";
        }
        // The word and handler are built from control.name, so the move has to come last.
        data.about.push_back(std::move(control));
    }
}

// For the About window the border counts on both sides: 2 * 4 = 8 across, and 19 + 8 = 27 down.
void addFrames(TableData& data) {
    // The main window's client follows its controls, 2 pixels below the
    // preview; the frame and the menu bar take 8 pixels across, 46 down.
    data.mainFrame = {"Form1", "Form1", 262, 155, 611, 0, 8, 46, 2};
    // A 4-pixel border and a 19-pixel title.
    data.aboutFrame = {"Form2", "Form2", 107, 161, 386, 177, 8, 27, {}};
}

} // namespace

// Each step fills its own part of the table and reads no other, so their order is free. Run it
// once per table: menus, tools, grid and About controls are appended and would double, while
// frames, placed controls and fields are replaced.
void addShippedControls(TableData& data) {
    addFrames(data);
    addMenu(data);
    addToolBar(data);
    addPlaced(data);
    addGrid(data);
    data.fields.assign(std::begin(fields), std::end(fields));
    addAbout(data);
}

// Builds a new table on each call, words and controls together, and hands it over by value.
TableData shippedTableData() {
    TableData data;
    addShippedWords(data);
    addShippedControls(data);
    return data;
}

} // namespace kelvane
