// SPDX-License-Identifier: GPL-3.0-or-later
// The controls of both windows as designed; WindowTable places them.
#include "window/table.h"

#include "graphics/pictures.h"

#include <string>
#include <utility>

namespace kelvane {

namespace {

using Role = ColourRole;
using enum GridColumn;

void addFields(TableData& data) {
    // In tab order: the wing, the gap, the tailplane. The first field stands
    // out on white.
    data.fields = {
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
}

GridCell cell(ResultLabel label, GridColumn column) {
    return {std::string(resultLabelName(label)), label, column};
}

void addGrid(TableData& data) {
    data.gridGeometry = {32, 48, 16, 304, 456, "Image2", 312};
    data.columns = {
        {Wing, "Label1", 416, 416, 35, Role::Wing},
        {Tailplane, "Label2", 480, 488, 35, Role::Tailplane},
        {Total, "Label3", 560, 560, 35, Role::Total},
        {Margin, "", 0, 432, 17, Role::Total},
    };
    using enum ResultLabel;
    // From the top, each row's caption and boxes.
    data.grid = {
        {"Label4", {cell(St, Wing), cell(Sh, Tailplane), cell(S, Total)}, ""},
        {"Label5", {cell(Lmt, Wing), cell(Lmh, Tailplane)}, ""},
        {"Label6", {cell(Lamt, Wing), cell(Lamh, Tailplane)}, ""},
        {"Label7", {cell(Caalt, Wing), cell(Caalh, Tailplane), cell(Caal, Total)}, ""},
        {"Label8", {cell(Rnpt, Wing), cell(Rnph, Tailplane), cell(Rnp, Total)}, ""},
        {"Label9", {cell(Xnplm, Total)}, ""},
        {"Label10", {cell(Rhe, Total)}, ""},
        {"Label11", {cell(Emdeda, Tailplane)}, ""},
        // The larger margin and its position, then the smaller.
        {"Label12", {cell(Stabv, Margin), cell(Rsp2, Total)}, "Label15"},
        {"Label13", {cell(Stabh, Margin), cell(Rsp1, Total)}, "Label16"},
    };
}

void addToolBar(TableData& data) {
    // Each image button shares the command of its menu item; the language
    // buttons' languages are the words table's.
    data.toolBar = {
        "ToolBar1",
        33,
        4,
        2,
        22,
        {{"LoadButton", ControlKind::ImageButton, 23, "Load1", "Load1Click", ToolPicture::Folder},
         {"SaveButton", ControlKind::ImageButton, 23, "Saveas1", "Saveas1Click",
          ToolPicture::Diskette},
         {"Button1", ControlKind::Button, 55, "", "Button1Click", ToolPicture::None},
         {"Button2", ControlKind::Button, 56, "", "Button2Click", ToolPicture::None}}};
}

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
    for (ControlLayout& placed : data.placed) {
        placed.pane = Pane::Schematic;
    }
}

void addMenu(TableData& data) {
    data.menuBar = {"MainMenu1",
                    {{"File1",
                      "File1",
                      "",
                      {{"Load1", "Load1", "", "Load1Click"},
                       {"Save1", "Save1", "", "Save1Click"},
                       {"Saveas1", "Saveas1", "", "Saveas1Click"},
                       {"Print1", "Print1", "", "Print1Click"}}},
                     {"Help1", "Help1", "", {{"about1", "about1", "", "about1Click"}}}}};
}

ControlLayout aboutControl(const std::string& name, ControlKind kind, int left, int top, int width,
                           int height) {
    ControlLayout about = makeControl(name, kind, left, top, width, height);
    about.word = "Form2." + name;
    return about;
}

void addAbout(TableData& data) {
    ControlLayout german = aboutControl("Label1", ControlKind::Label, 8, 16, 0, 13);
    german.bold = true;
    ControlLayout english = aboutControl("Label2", ControlKind::Label, 16, 48, 0, 13);
    english.bold = true;
    ControlLayout ok = aboutControl("Button1", ControlKind::Button, 152, 112, 75, 25);
    ok.handler = "Button1Click";
    data.about = {german, english, aboutControl("Label3", ControlKind::Label, 96, 80, 0, 13), ok};
}

void addFrames(TableData& data) {
    // The main window's client follows its controls, 2 pixels below the
    // preview; the frame and the menu bar take 8 pixels across, 46 down.
    data.mainFrame = {"Form1", "Form1", 262, 155, 611, 0, 8, 46, 2};
    // A 4-pixel border and a 19-pixel title.
    data.aboutFrame = {"Form2", "Form2", 107, 161, 386, 177, 8, 27, {}};
}

} // namespace

void addShippedControls(TableData& data) {
    addFrames(data);
    addMenu(data);
    addToolBar(data);
    addPlaced(data);
    addGrid(data);
    addFields(data);
    addAbout(data);
}

TableData shippedTableData() {
    TableData data;
    addShippedWords(data);
    addShippedControls(data);
    return data;
}

} // namespace kelvane
