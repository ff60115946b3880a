// SPDX-License-Identifier: GPL-3.0-or-later
// The table of both windows: whole and consistent as shipped, placed by its
// rules when a row or a language is added, refused where it does not hold
// together, and exported whole as JSON.
#include "window/table.h"

#include "tests/support/changedtable.h"
#include "tests/support/json.h"
#include "tests/support/layoutcheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvane {
namespace {

using testing::ControlRect;
using testing::Json;
using testing::layoutFaults;
using testing::tableRects;

// One table shared by the tests that only read it. A test that needs a different table edits a
// copy from shippedTableData and builds its own WindowTable from that.
const WindowTable& shipped = shippedTable();

// Exports the table and reads it back, so the tests compare parsed values and not the spelling of
// the JSON. An ASSERT cannot be used in a function that returns a value, so a parse failure is
// recorded and an empty Json is returned for the caller to go on with.
Json tableAsJson(const WindowTable& table) {
    const std::optional<Json> json = Json::parse(tableJson(table));
    EXPECT_TRUE(json.has_value()) << "not well-formed JSON";
    return json.value_or(Json());
}

TEST(ShippedTable, PassesTheLayoutCheckWithOneNamePerControl) {
    for (const WindowLayout* window : {&shipped.mainWindow(), &shipped.aboutWindow()}) {
        EXPECT_THAT(layoutFaults(*window, tableRects(*window)), ::testing::IsEmpty());
        std::set<std::string_view> names;
        // Insertion reports false for a name already in the set, which catches duplicates among
        // the components of one window. The set is new for each window, since both may use the
        // same name, as they do with Button1.
        for (const std::string_view name : shipped.componentNames(*window)) {
            EXPECT_TRUE(names.insert(name).second) << name << " twice";
        }
        for (const ControlLayout& c : window->controls) {
            EXPECT_GT(c.height, 0) << c.name;
        }
        // The outer size includes the frame, so it must exceed the client in both directions. For
        // the main window that is 611 against 603 across and 448 against 402 down.
        EXPECT_LT(window->clientWidth, window->outerWidth);
        EXPECT_LT(window->clientHeight, window->outerHeight);
    }
}

// The places that follow from the table's rules rather than stand in it.
TEST(ShippedTable, PlacesTheToolBarThePreviewAndTheClientAsDesigned) {
    const WindowLayout& form = shipped.mainWindow();
    // Left, top, width and height as one vector, so a mismatch prints the whole rectangle.
    const auto place = [&form](std::string_view name) {
        const ControlLayout& c = form.control(name);
        return std::vector<int>{c.left, c.top, c.width, c.height};
    };
    EXPECT_EQ(place("ToolBar1"), (std::vector<int>{0, 0, 603, 33}));
    // The tools stand edge to edge, each starting where the one before ends: 4 + 23 = 27, 27 + 23
    // = 50 and 50 + 55 = 105. A changed width therefore moves every tool after it.
    EXPECT_EQ(place("LoadButton"), (std::vector<int>{4, 2, 23, 22}));
    EXPECT_EQ(place("SaveButton"), (std::vector<int>{27, 2, 23, 22}));
    EXPECT_EQ(place("Button1"), (std::vector<int>{50, 2, 55, 22}));
    EXPECT_EQ(place("Button2"), (std::vector<int>{105, 2, 56, 22}));
    // The preview starts one row of 16 below the last grid row at 192, and ends at 208 + 192 =
    // 400, within the client height of 402.
    EXPECT_EQ(place("Image2"), (std::vector<int>{312, 208, 272, 192}));
    // The table gives these labels no width of their own; the window makes them as wide as their
    // texts in its font.
    EXPECT_EQ(place("Label13"), (std::vector<int>{304, 192, 0, 13}));
    EXPECT_EQ(place("Label16"), (std::vector<int>{456, 192, 0, 13}));
    EXPECT_EQ(place("Lab_Stabh"), (std::vector<int>{432, 192, 17, 13}));
    EXPECT_EQ(
        (std::vector<int>{form.outerWidth, form.outerHeight, form.clientWidth, form.clientHeight}),
        (std::vector<int>{611, 448, 603, 402}));
    const WindowLayout& about = shipped.aboutWindow();
    EXPECT_EQ((std::vector<int>{about.outerWidth, about.outerHeight, about.clientWidth,
                                about.clientHeight}),
              (std::vector<int>{386, 177, 378, 150}));
}

TEST(ShippedTable, EachParameterResultAndCaptionHasItsControl) {
    for (const Parameter parameter : allParameters) {
        const ControlLayout& field = shipped.controlOf(parameter);
        // The name is built from the parameter's own name, so a field attached to the wrong
        // parameter shows up here even if the table is otherwise consistent.
        EXPECT_EQ(field.name, "Bot_" + std::string(parameterName(parameter)));
        EXPECT_EQ(field.kind, ControlKind::Field);
        EXPECT_EQ(field.text, startText(parameter));
        EXPECT_FALSE(field.nameWord.empty()) << field.name;
    }
    for (const ResultLabel label : allResultLabels) {
        const ControlLayout& box = shipped.controlOf(label);
        EXPECT_EQ(box.name, resultLabelName(label));
        EXPECT_EQ(box.kind, ControlKind::ResultBox);
        // One box per result holds for the shipped table only. A table may show a result in a
        // second box, as the changed table does with the lever arm.
        EXPECT_EQ(shipped.boxesOf(label).size(), 1U) << box.name;
        // The centre-of-gravity rows stand out in bold.
        EXPECT_EQ(box.bold, box.top >= 176) << box.name;
    }
    EXPECT_EQ(shipped.captionCount(), 15U);
    // The window title is the one caption without a label. It has index 0, which is why the loop
    // below starts at 1 and can demand a label for every other caption.
    EXPECT_EQ(shipped.labelOf(Caption::WindowTitle), nullptr);
    EXPECT_EQ(shipped.designText(Caption::WindowTitle), "Kelvane V2.3");
    for (std::size_t i = 1; i < shipped.captionCount(); ++i) {
        const auto caption = static_cast<Caption>(i);
        ASSERT_NE(shipped.labelOf(caption), nullptr) << i;
        EXPECT_EQ(shipped.labelOf(caption)->text, shipped.designText(caption));
    }
    EXPECT_EQ(shipped.labelOf(Caption::Label14)->name, "Label14");
    // The label's design text ends in a blank that the English word lacks, so the two must be
    // looked up separately: the design text as the window starts, the word once a language has
    // been chosen.
    EXPECT_EQ(shipped.labelOf(Caption::Label13)->text, "centre of gravity by stab.: ");
    EXPECT_EQ(shipped.text(Caption::Label13, Language::English), "centre of gravity by stab.:");
}

TEST(ShippedTable, TabRunsThroughTheFieldsAsTheyLieOnThePictureThenTheLanguageButtons) {
    std::vector<const ControlLayout*> order;
    for (const ControlLayout& c : shipped.mainWindow().controls) {
        // A position of 0 means that Tab does not stop at the control, so such controls are left
        // out of the order.
        if (c.tab > 0) {
            order.push_back(&c);
        }
    }
    std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->tab < b->tab; });
    std::vector<std::string_view> names;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // After sorting, the positions must read 1, 2, 3 and so on. This finds gaps and also
        // duplicates, since two controls at 5 would leave the second one where 6 is expected.
        EXPECT_EQ(order[i]->tab, static_cast<int>(i) + 1) << "tab positions have gaps";
        names.push_back(order[i]->name);
    }
    const std::vector<std::string_view> expected = {
        "Bot_B",   "Bot_Li",  "Bot_Lk",  "Bot_La",  "Bot_Vk",  "Bot_Sa",
        "Bot_Va",  "Bot_Rh",  "Bot_Bh",  "Bot_Lih", "Bot_Lkh", "Bot_Lah",
        "Bot_Vkh", "Bot_Sah", "Bot_Vah", "Button1", "Button2"};
    EXPECT_EQ(names, expected);
}

// A narrow screen stacks the main window's halves, each scaled on its own:
// a control in the wrong half, or a half reaching into the other's columns,
// would land elsewhere or overlap.
TEST(ShippedTable, TheMainWindowSplitsIntoASchematicAndAResultsHalfSideBySide) {
    // Both edges start at the far side from where they should end up, so that the first control of
    // each half replaces them and the later ones can only push them towards each other.
    int schematicRight = 0;
    int resultsLeft = shipped.mainWindow().clientWidth;
    for (const ControlLayout& c : shipped.mainWindow().controls) {
        ASSERT_TRUE(c.pane.has_value()) << c.name;
        // The expected half follows from the kind of control alone. Label14 is the exception among
        // the labels, as it belongs to the schematic.
        const bool results = c.kind == ControlKind::ResultBox || c.kind == ControlKind::Preview ||
                             (c.kind == ControlKind::Label && c.name != "Label14");
        EXPECT_EQ(c.pane, results ? Pane::Results : Pane::Schematic) << c.name;
        if (c.pane == Pane::Results) {
            resultsLeft = std::min(resultsLeft, c.left);
        } else if (c.kind != ControlKind::ToolBar) { // the tool bar spans either way
            schematicRight = std::max(schematicRight, c.left + c.width);
        }
    }
    // The rightmost edge of any schematic control must stay left of the leftmost results control.
    // Otherwise the two halves could not be separated by a vertical cut.
    EXPECT_LT(schematicRight, resultsLeft);
    for (const ControlLayout& c : shipped.aboutWindow().controls) {
        EXPECT_EQ(c.pane, std::nullopt) << c.name;
    }
    // The page reads the halves from the JSON.
    const Json json = tableAsJson(shipped);
    // The main window comes first in the JSON and the About window second; the other JSON tests
    // rely on this order too.
    EXPECT_EQ(json["windows"].items.at(0).kind, Json::Kind::Object);
    EXPECT_EQ(json["windows"].items.at(0)["controls"].named("Bot_B")["pane"].text, "schematic");
    EXPECT_EQ(json["windows"].items.at(0)["controls"].named("Image2")["pane"].text, "results");
    // A control without a half is null in the JSON, so a reader can tell it from one that has a
    // half.
    EXPECT_TRUE(json["windows"].items.at(1)["controls"].named("Button1")["pane"].isNull());
}

// A reader hears a result by the captions beside it; the two centre-of-gravity
// rows share their caption and are told apart by their margins.
TEST(ShippedTable, EachResultIsNamedByTheCaptionsOfItsRowAndColumn) {
    // The order of the labels is part of the expectation, since they are read out in that order.
    // For the last two rows the margin box and the label after it are included, which is what
    // tells the rows apart.
    const struct {
        std::string_view box;
        std::vector<std::string_view> labels;
    } cases[] = {
        {"Lab_St", {"Label1", "Label4"}},
        {"Lab_Rnph", {"Label2", "Label8"}},
        {"Lab_Emdeda", {"Label2", "Label11"}},
        {"Lab_Xnplm", {"Label3", "Label9"}},
        {"Lab_Rsp2", {"Label3", "Label12", "Lab_Stabv", "Label15"}},
        {"Lab_Rsp1", {"Label3", "Label13", "Lab_Stabh", "Label16"}},
        {"Lab_Stabh", {"Label13", "Label16"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shipped.resultNameLabels(c.box), c.labels) << c.box;
    }
    // Label1 exists but is no result box, so it is refused with an exception and not answered with
    // an empty list.
    EXPECT_THROW(shipped.resultNameLabels("Label1"), std::out_of_range);
    // Every label named stands in the same row as the box it names.
    const WindowLayout& form = shipped.mainWindow();
    for (const ResultLabel result : allResultLabels) {
        const ControlLayout& box = shipped.controlOf(result);
        for (const std::string_view name : shipped.resultNameLabels(box.name)) {
            const ControlLayout& label = form.control(name);
            // A column heading may start up to 8 pixels left of the box but must start before its
            // right edge. For a box at 560 that is 35 wide, headings with a left of 552 to 594 are
            // accepted.
            const bool columnHead = label.top < box.top && label.left >= box.left - 8 &&
                                    label.left < box.left + box.width;
            EXPECT_TRUE(label.top == box.top || columnHead) << box.name << " by " << name;
        }
    }
}

TEST(ShippedTable, EachLanguageHasACodeAButtonAndEveryWord) {
    std::set<std::string_view> codes;
    for (const LanguageEntry& entry : shipped.languages()) {
        // The code, the button and the language must lead to one another. If two entries shared a
        // code, the lookup could return only one of them and the other language could not be
        // reached by its code.
        EXPECT_TRUE(codes.insert(entry.code).second) << entry.code;
        EXPECT_EQ(shipped.languageWithCode(entry.code), entry.language);
        EXPECT_EQ(shipped.languageOfButton(entry.button), entry.language);
        EXPECT_EQ(shipped.control(entry.button).kind, ControlKind::Button);
        for (const Word& word : shipped.data().words) {
            EXPECT_FALSE(word.text(entry.language).empty()) << entry.code << " " << word.key;
        }
    }
    // An unknown code and a button that sets no language both give nullopt, so a caller can ask
    // about any button without checking it first.
    EXPECT_EQ(shipped.languageWithCode("fr"), std::nullopt);
    EXPECT_EQ(shipped.languageOfButton("LoadButton"), std::nullopt);
    EXPECT_EQ(shipped.languageCodeList(), "en or de");
    EXPECT_EQ(shipped.text(Caption::Label1, Language::German), "Tragfläche:");
    // A word of one text is the same in every language.
    EXPECT_EQ(shipped.text("Load1", Language::German), "&Load");
}

// A surface as the grid's heading names it, in the heading's language.
std::string headingWord(GridColumn column, Language language) {
    // Copied into a string because the colon is cut off: "Tragfläche:" becomes "Tragfläche", which
    // can then be found in the middle of a spoken name.
    std::string word(shipped.text(shipped.column(column).caption, language));
    if (word.ends_with(':')) {
        word.pop_back();
    }
    return word;
}

// Names that assistive technology reads speak of the surfaces in the words
// of the grid's headings, in every language: a field's name starts with its
// quantity and names its surface (the gap both), the schematic's name both.
TEST(ShippedTable, NamesForAssistiveTechnologyUseTheHeadingsWords) {
    // Maps a field's colour to the surfaces its name must mention. Wing and Tailplane mean one
    // surface each; any other role, such as the gap, belongs to both.
    const auto headings = [](ColourRole role) {
        switch (role) {
        case ColourRole::Wing:
            return std::vector<GridColumn>{GridColumn::Wing};
        case ColourRole::Tailplane:
            return std::vector<GridColumn>{GridColumn::Tailplane};
        default:
            return std::vector<GridColumn>{GridColumn::Wing, GridColumn::Tailplane};
        }
    };
    for (const LanguageEntry& entry : shipped.languages()) {
        for (const FieldDesign& field : shipped.data().fields) {
            const ControlLayout& control = shipped.controlOf(field.parameter);
            const std::string_view name = shipped.text(control.nameWord, entry.language);
            // The comma and blank are part of the match, so that the name of Bh cannot pass for
            // that of B.
            EXPECT_TRUE(name.starts_with(std::string(parameterName(field.parameter)) + ", "))
                << entry.code << " " << name;
            for (const GridColumn column : headings(field.colour)) {
                EXPECT_THAT(std::string(name),
                            ::testing::HasSubstr(headingWord(column, entry.language)))
                    << entry.code << " " << control.name;
            }
        }
        // The schematic shows both surfaces, so its name must contain both heading words whatever
        // the language.
        const std::string schematic(shipped.text("Image1.name", entry.language));
        for (const GridColumn column : {GridColumn::Wing, GridColumn::Tailplane}) {
            EXPECT_THAT(schematic, ::testing::HasSubstr(headingWord(column, entry.language)))
                << entry.code;
        }
        // The page puts the preview's facts in these places.
        const std::string preview(shipped.text("Image2.name", entry.language));
        for (const char* fact : {"{span} mm", "{first} mm", "{second} mm"}) {
            EXPECT_THAT(preview, ::testing::HasSubstr(fact)) << entry.code;
        }
        // The page's save dialog, like the system's file dialogs, keeps its
        // words whichever language the buttons set.
        for (const char* key : {"page.saveDialog.title", "page.saveDialog.fileName",
                                "page.saveDialog.type", "page.saveDialog.cancel"}) {
            EXPECT_EQ(shipped.text(key, entry.language), shipped.text(key, Language::English))
                << key << " in " << entry.code;
        }
    }
    // An image button is named after the menu item whose command it runs.
    for (const ToolDesign& tool : shipped.data().toolBar.tools) {
        if (tool.kind == ControlKind::ImageButton) {
            // The menu text marks its shortcut letter with '&', which must not be read out:
            // "&Load" is compared as "Load". The language buttons share the tool bar but are not
            // image buttons, so they are skipped.
            std::string item(shipped.text(tool.command, Language::English));
            std::erase(item, '&');
            EXPECT_EQ(shipped.text(tool.name + ".name", Language::English), item) << tool.name;
        }
    }
}

// What the design draws each thing in; the front ends and the tests take
// these from the table by role.
TEST(ShippedTable, ColoursTakeTheDesignsValuesByRole) {
    // The values are written out here and not taken from the table, so that an accidental change
    // of a colour fails the test. The other tests look colours up by role and would follow such a
    // change unnoticed.
    const struct {
        ColourRole role;
        Rgb colour;
    } cases[] = {
        {ColourRole::Wing, {0, 0, 255}},
        {ColourRole::Tailplane, {0, 128, 0}},
        {ColourRole::Gap, {128, 0, 0}},
        {ColourRole::Total, {0, 0, 0}},
        {ColourRole::ResultGround, {192, 192, 192}},
        {ColourRole::FileName, {128, 0, 0}},
        {ColourRole::FileNameGround, {192, 192, 192}},
        {ColourRole::FirstFieldGround, {255, 255, 255}},
        {ColourRole::PreviewGround, {192, 192, 192}},
        {ColourRole::CentreLine, {255, 0, 0}},
        {ColourRole::RootTrailingEdgeLine, {255, 0, 0}},
        {ColourRole::CentreOfGravityMarks, {0, 0, 0}},
        {ColourRole::SchematicGround, {192, 192, 192}},
        {ColourRole::SchematicWing, {0, 0, 255}},
        {ColourRole::SchematicTailplane, {0, 255, 0}},
        {ColourRole::InnerPanel, {0, 255, 255}},
        {ColourRole::OuterPanel, {255, 255, 0}},
        {ColourRole::Fuselage, {255, 0, 0}},
        {ColourRole::Dimensions, {0, 0, 0}},
        {ColourRole::IconGround, {0, 0, 255}},
        {ColourRole::IconOutline, {255, 255, 0}},
        {ColourRole::IconFuselage, {128, 128, 128}},
        {ColourRole::IconCentreOfGravity, {255, 0, 0}},
        {ColourRole::FolderFront, {255, 255, 0}},
        {ColourRole::DisketteLabel, {255, 255, 255}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(colourOf(c.role), c.colour) << colourRoleName(c.role);
    }
    // Names are used to find roles, so they must be unique, and each must lead back to the role it
    // came from.
    std::set<std::string_view> names;
    for (const ColourRoleEntry& entry : colourRoles) {
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
        EXPECT_EQ(colourRoleNamed(entry.name), entry.role);
    }
}

// The page's stylesheet, the pictures' SVG and the table's JSON write a
// colour so: two lower-case hex digits per part, leading zeros kept.
TEST(ColourTable, HexColourWritesTwoLowerCaseDigitsPerPart) {
    const struct {
        Rgb colour;
        std::string_view hex;
    } cases[] = {
        {{0, 0, 128}, "#000080"},
        {{255, 0, 0}, "#ff0000"},
        {{10, 171, 205}, "#0aabcd"},
        {{1, 16, 254}, "#0110fe"},
    };
    for (const auto& c : cases) {
        // In the third case 10 is 0a, 171 is ab and 205 is cd. In the fourth, 1 and 16 become 01
        // and 10, which would be confused if the leading zero were dropped.
        EXPECT_EQ(hexColour(c.colour), c.hex);
    }
}

// Well-formed UTF-8: a text pasted in another code page would show as
// other letters in every front end.
bool isUtf8(std::string_view text) {
    // Goes from sequence to sequence, not from byte to byte: the first byte gives the length, the
    // bytes after it are checked, and then the whole sequence is skipped. An empty text passes.
    for (std::size_t i = 0; i < text.size();) {
        // Where char is signed, a byte from 0x80 up would be negative and pass the test for ASCII
        // below, so it is made unsigned first.
        const auto lead = static_cast<unsigned char>(text[i]);
        // The leading bits give the length: 0 for one byte, 110 for two, 1110 for three and 11110
        // for four. Anything else, including a continuation byte out of place, gives 0.
        const std::size_t length = lead < 0x80         ? 1
                                   : (lead >> 5) == 6  ? 2
                                   : (lead >> 4) == 14 ? 3
                                   : (lead >> 3) == 30 ? 4
                                                       : 0;
        // A length of 0 must end the loop here, since i would not advance any more. The second
        // test keeps the reads below inside the text when a sequence is cut off at its end.
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            // Continuation bytes have the top bits 10, which leaves 2 after the shift.
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

TEST(ShippedTable, EveryTextIsUtf8) {
    for (const Word& word : shipped.data().words) {
        for (const std::string& text : word.texts) {
            EXPECT_TRUE(isUtf8(text)) << word.key;
        }
    }
    // The byte 0xe4 announces three bytes, but the 'c' after it is no continuation byte, so the
    // text is rejected. The literal is split because "c" is also a hex digit and would be taken
    // into the escape.
    EXPECT_FALSE(isUtf8("Tragfl\xe4"
                        "che:"));
}

// Each case breaks the shipped table in one way.
struct BrokenTable {
    const char* name;
    // Receives a private copy of the shipped data and changes it in place.
    std::function<void(TableData&)> breakIt;
};

TEST(WindowTable, RefusesATableThatDoesNotHoldTogether) {
    // Each case changes one thing, so a refusal can be put down to that fault. The last one swaps
    // the languages while the words keep their texts in the old order, so that each language would
    // show the other's words.
    const BrokenTable cases[] = {
        {"a word with a text for a language the table lacks",
         [](TableData& d) {
             d.words.push_back({"page.new", {"new", "neu", "nouveau"}, false, {}});
         }},
        {"a word twice", [](TableData& d) { d.words.push_back(d.words.front()); }},
        {"a caption no label shows",
         [](TableData& d) {
             d.words.push_back({"Label99", {"x:", "y:"}, true, {}});
         }},
        {"a control's word missing", [](TableData& d) { d.grid.front().caption = "Label99"; }},
        {"a language without its button",
         [](TableData& d) { d.languages.back().button = "Button9"; }},
        {"languages out of their columns",
         [](TableData& d) { std::swap(d.languages.front(), d.languages.back()); }},
    };
    for (const BrokenTable& c : cases) {
        // Fresh data for each case keeps the faults from adding up, which would let a later case
        // pass because of an earlier one. The data is moved into the table afterwards and is not
        // used again.
        TableData data = shippedTableData();
        c.breakIt(data);
        EXPECT_THROW(WindowTable{std::move(data)}, std::invalid_argument) << c.name;
    }
}

TEST(LayoutCheck, FindsOverlapsControlsOutsideTheirWindowAndControlsWithoutAName) {
    const WindowLayout& form = shipped.mainWindow();
    // Applies a change to a new list of rectangles and runs the check against the unchanged
    // layout, so no case affects another or the shared table.
    const auto faultsWith = [&form](const std::function<void(std::vector<ControlRect>&)>& change) {
        std::vector<ControlRect> rects = tableRects(form);
        change(rects);
        return layoutFaults(form, rects);
    };
    // The return type is spelled out so that callers get the element itself; a plain lambda return
    // would give them a copy and their change would be lost. The name must be in the list, as the
    // search result is dereferenced at once.
    const auto rect = [](std::vector<ControlRect>& rects, std::string_view name) -> ControlRect& {
        return *std::find_if(rects.begin(), rects.end(),
                             [name](const ControlRect& r) { return r.name == name; });
    };
    // The preview where the grid's next row would go, as when a row was
    // added without moving it.
    EXPECT_THAT(faultsWith([&](auto& r) { rect(r, "Image2").top = 192; }),
                ::testing::Contains("Image2 overlaps Lab_Stabh"));
    // The client is 603 wide, so a field starting at 580 stays inside only if it is no wider than
    // 23.
    EXPECT_THAT(faultsWith([&](auto& r) { rect(r, "Bot_Vah").left = 580; }),
                ::testing::Contains("Bot_Vah outside Form1"));
    EXPECT_THAT(faultsWith([&](auto& r) { rect(r, "Label3").name.clear(); }),
                ::testing::Contains("a control without a name"));
    // What the design lays on the picture and the tool bar is no fault; a
    // field on the grid is.
    EXPECT_THAT(faultsWith([](auto&) {}), ::testing::IsEmpty());
    EXPECT_THAT(
        faultsWith([&](auto& r) { rect(r, "Bot_Vah").left = 416, rect(r, "Bot_Vah").top = 48; }),
        ::testing::Contains("Lab_St overlaps Bot_Vah"));
}

// One more result row and a third language, made in the table alone.
TEST(ChangedTable, PlacesTheNewRowUnderTheGridAndMovesThePreviewAndTheClient) {
    // This table differs from the shipped one only in its data, so the expectations below show
    // what the placing rules derive from one more row.
    const WindowTable& changed = testing::changedTable();
    const WindowLayout& form = changed.mainWindow();
    EXPECT_THAT(layoutFaults(form, tableRects(form)), ::testing::IsEmpty());

    const ControlLayout& caption = form.control(testing::checkRowCaption);
    EXPECT_EQ(caption.left, 304);
    // The last shipped row is at 192 and rows are 16 apart, so the new one lies at 208, where the
    // preview was before.
    EXPECT_EQ(caption.top, 208);
    EXPECT_EQ(caption.text, "check row:");
    const ControlLayout& box = form.control(testing::checkRowBox);
    EXPECT_EQ(box.left, 560);
    EXPECT_EQ(box.top, 208);
    EXPECT_EQ(box.colour, ColourRole::Total);
    EXPECT_EQ(box.ground, ColourRole::ResultGround);
    // The new box repeats a result that already has a box. Both are listed, so a front end that
    // writes to all boxes of a result fills the new one as well.
    EXPECT_EQ(changed.boxesOf(ResultLabel::Rhe).size(), 2U);
    // The column heading comes first, then the caption of the row itself.
    EXPECT_EQ(changed.resultNameLabels(testing::checkRowBox),
              (std::vector<std::string_view>{"Label3", "Label17"}));

    // One row's height. Everything below the grid moves by it: the preview from 208 to 224, the
    // client height from 402 to 418 and the outer height from 448 to 464. The width does not
    // depend on the rows.
    const int grown = 16;
    EXPECT_EQ(form.control("Image2").top, shipped.mainWindow().control("Image2").top + grown);
    EXPECT_EQ(form.clientHeight, shipped.mainWindow().clientHeight + grown);
    EXPECT_EQ(form.outerHeight, shipped.mainWindow().outerHeight + grown);
    EXPECT_EQ(form.clientWidth, shipped.mainWindow().clientWidth);

    // The new caption comes last in what the language buttons set.
    const auto last = static_cast<Caption>(changed.captionCount() - 1);
    // Compares addresses, so labelOf must return the very control held in the window's layout and
    // not an equal one.
    EXPECT_EQ(changed.labelOf(last), &caption);
    EXPECT_EQ(changed.text(last, testing::french), "ligne de contrôle :");
    EXPECT_EQ(changed.text(last, Language::German), "Prüfzeile:");
}

TEST(ChangedTable, GivesTheThirdLanguageItsButtonAfterTheOthers) {
    const WindowTable& changed = testing::changedTable();
    const ControlLayout& button = changed.control(testing::frenchButton);
    // The new button follows the last shipped one, which starts at 105 and is 56 wide: 105 + 56 =
    // 161. Its tab position continues in the same way, from 17 to 18.
    EXPECT_EQ(button.left, 161);
    EXPECT_EQ(button.width, 55);
    EXPECT_EQ(button.tab, 18);
    EXPECT_EQ(button.text, "français");
    EXPECT_EQ(button.hint, "french version");
    EXPECT_EQ(changed.languageOfButton(testing::frenchButton), testing::french);
    EXPECT_EQ(changed.languageWithCode("fr"), testing::french);
    EXPECT_EQ(changed.languageCodeList(), "en, de or fr");
    EXPECT_EQ(changed.text(Caption::Label1, testing::french), "aile :");
    // The title reads the same in the third language as in the design, although the language
    // buttons set it like any other caption.
    EXPECT_EQ(changed.text(Caption::WindowTitle, testing::french), "Kelvane V2.3");
}

// Names and numbers are written out here, since the page reads them as plain JSON. Together they
// cover the new row from each side: as a control, as a grid row, as a caption and as a word.
TEST(ChangedTable, ReachesTheJsonWithItsRowItsLanguageAndItsPlaces) {
    const Json json = tableAsJson(testing::changedTable());
    const Json& form = json["windows"].items.at(0);
    EXPECT_EQ(form["clientHeight"].number, 418);
    EXPECT_EQ(form["controls"].named("Image2")["top"].number, 224);
    const Json& box = form["controls"].named("Lab_Check");
    EXPECT_EQ(box["top"].number, 208);
    // The box has its own name but carries the name of the result it shows, and that is how the
    // page knows what to write into it.
    EXPECT_EQ(box["result"].text, "Lab_Rhe");
    EXPECT_EQ(box["colour"].text, hexColour(colourOf(ColourRole::Total)));
    EXPECT_EQ(form["controls"].named("Button3")["text"].text, "français");
    const Json& row = json["grid"].items.back();
    EXPECT_EQ(row["caption"].text, "Label17");
    EXPECT_EQ(row["top"].number, 208);
    EXPECT_EQ(row["cells"].items.at(0)["column"].text, "total");
    EXPECT_EQ(json["languages"].items.back()["code"].text, "fr");
    EXPECT_EQ(json["languages"].items.back()["button"].text, "Button3");
    EXPECT_EQ(json["captions"].items.back().text, "Label17");
    EXPECT_EQ(json["words"]["fr"]["Label17"].text, "ligne de contrôle :");
    EXPECT_EQ(json["words"]["fr"]["Label1"].text, "aile :");
    EXPECT_EQ(json["words"]["de"]["Label17"].text, "Prüfzeile:");
}

TEST(TableJson, HoldsBothWindowsTheirMenusTheWordsTheColoursAndTheErrorBox) {
    const Json json = tableAsJson(shipped);
    EXPECT_EQ(json["fontPixels"].number, fontPixels);
    // An assertion, since the checks below take the windows by index and would throw if one were
    // missing.
    ASSERT_EQ(json["windows"].items.size(), 2U);
    for (const Json& window : json["windows"].items) {
        // The layout is picked by the exported name, so the comparison holds in whatever order the
        // windows come.
        const WindowLayout& layout =
            window["name"].text == "Form1" ? shipped.mainWindow() : shipped.aboutWindow();
        // Equal counts rule out extra controls, and the loop then finds each expected one by name.
        // Only both together show that the sets are the same.
        ASSERT_EQ(window["controls"].items.size(), layout.controls.size()) << layout.name;
        for (const ControlLayout& c : layout.controls) {
            const Json& control = window["controls"].named(c.name);
            EXPECT_EQ(control["left"].number, c.left) << c.name;
            EXPECT_EQ(control["text"].text, c.text) << c.name;
            EXPECT_EQ(control["colour"].text, hexColour(colourOf(c.colour))) << c.name;
        }
    }
    const Json& form = json["windows"].items.at(0);
    EXPECT_EQ(form["title"].text, "Kelvane V2.3");
    EXPECT_EQ(form["controls"].named("Bot_B")["ground"].text,
              hexColour(colourOf(ColourRole::FirstFieldGround)));
    EXPECT_EQ(form["controls"].named("Bot_Rh")["colourRole"].text, "gap");
    EXPECT_EQ(form["controls"].named("Bot_Rh")["parameter"].text, "Rh");
    // A label without a ground of its own exports null and not some default colour, so the page
    // can leave its background alone.
    EXPECT_TRUE(form["controls"].named("Label1")["ground"].isNull());
    EXPECT_EQ(form["controls"].named("LoadButton")["picture"].text, "folder");
    EXPECT_EQ(form["controls"].named("LoadButton")["command"].text, "Load1");
    EXPECT_EQ(form["controls"].named("Lab_Rsp1")["bold"].boolean, true);
    // The menu is flattened into one list, each heading followed by its items, so that a single
    // comparison covers texts, handlers and order.
    std::vector<std::string> menu;
    for (const Json& m : form["menuBar"]["menus"].items) {
        menu.push_back(m["name"].text + " " + m["text"].text);
        for (const Json& item : m["items"].items) {
            menu.push_back(item["name"].text + " " + item["text"].text + " " +
                           item["handler"].text);
        }
    }
    EXPECT_EQ(menu, (std::vector<std::string>{
                        "File1 File", "Load1 &Load Load1Click", "Save1 &Save Save1Click",
                        "Saveas1 &Save as Saveas1Click", "Print1 &Print Print1Click", "Help1 Help",
                        "about1 About about1Click"}));
    EXPECT_EQ(form["menuBar"]["name"].text, "MainMenu1");
    EXPECT_TRUE(json["windows"].items.at(1)["menuBar"].isNull());
    EXPECT_EQ(json["windows"].items.at(1)["title"].text, "About");

    for (const LanguageEntry& language : shipped.languages()) {
        const Json& words = json["words"][language.code];
        // With the number of keys equal to the number of words, a word that is missing, or two
        // that share a key, cannot go unnoticed.
        EXPECT_EQ(words.keys.size(), shipped.data().words.size()) << language.code;
        for (const Word& word : shipped.data().words) {
            EXPECT_EQ(words[word.key].text, word.text(language.language)) << word.key;
        }
    }
    EXPECT_EQ(json["words"]["de"]["page.aboutClose"].text, "Schließen");
    EXPECT_EQ(json["captions"].items.size(), shipped.captionCount());
    EXPECT_EQ(json["colours"].keys.size(), colourRoles.size());
    EXPECT_EQ(json["colours"]["tailplane"].text, hexColour(colourOf(ColourRole::Tailplane)));
    EXPECT_EQ(json["errorBox"]["button"]["text"].text, "OK");
}

TEST(TableJson, EscapesQuotesBackslashesAndControlCharacters) {
    TableData data = shippedTableData();
    // A single text serves all languages, so one entry is enough. It holds a quote, a backslash, a
    // line feed and a tab, which JSON must escape, and an ä to show that other characters come
    // through whole.
    data.words.push_back({"page.odd", {"say \"a\\b\"\n\tok ä"}, false, {}});
    const Json json = tableAsJson(WindowTable(std::move(data)));
    EXPECT_EQ(json["words"]["en"]["page.odd"].text, "say \"a\\b\"\n\tok ä");
}

} // namespace
} // namespace kelvane
