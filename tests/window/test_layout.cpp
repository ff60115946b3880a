// SPDX-License-Identifier: GPL-3.0-or-later
// The layout table and the caption table: what the window, the page and the
// calculator build from them must be whole and consistent.
#include "window/captions.h"
#include "window/layout.h"
#include "window/resultgrid.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace kelvane {
namespace {

// Both windows pass through the same checks. The set of names starts afresh for each window, so
// names need to be unique only within a window: Button1 stands in both.
TEST(Layout, EveryControlHasOneNameAndLiesInsideItsClientArea) {
    for (const WindowLayout* window : {&mainWindowLayout(), &aboutWindowLayout()}) {
        std::set<std::string_view> names;
        for (const ControlLayout& c : window->controls) {
            // insert gives false in second when the name is already there. Being an EXPECT, it
            // lets the loop go on, so one run reports all the faulty controls.
            EXPECT_TRUE(names.insert(c.name).second) << c.name << " twice";
            EXPECT_GE(c.left, 0) << c.name;
            EXPECT_GE(c.top, 0) << c.name;
            EXPECT_GT(c.height, 0) << c.name;
            // A control may touch the edge: left + width equal to the client width still passes.
            EXPECT_LE(c.left + c.width, window->clientWidth) << c.name;
            EXPECT_LE(c.top + c.height, window->clientHeight) << c.name;
        }
        EXPECT_LT(window->clientWidth, window->outerWidth);
        EXPECT_LT(window->clientHeight, window->outerHeight);
    }
}

TEST(Layout, EachParameterResultAndCaptionHasItsControl) {
    const WindowLayout& form = mainWindowLayout();
    for (const Parameter parameter : allParameters) {
        const ControlLayout& field = form.control("Bot_" + std::string(parameterName(parameter)));
        EXPECT_EQ(field.kind, ControlKind::Field);
        // The link is checked in both directions: the name leads to the field, and the field must
        // point back to the same parameter, so two swapped entries are noticed.
        EXPECT_EQ(field.parameter, parameter);
        EXPECT_EQ(field.text, startText(parameter));
    }
    for (const GridPlace& cell : resultGridPlaces) {
        const ControlLayout& box = form.control(resultLabelName(cell.label));
        EXPECT_EQ(box.kind, ControlKind::ResultBox);
        EXPECT_EQ(box.result, cell.label);
        EXPECT_EQ(box.bold, isMarginRow(cell.row)) << box.name;
    }
    // Value 0 is left out. The window title has no control, and controlOf throws for it, as
    // checked after the loop, so it must not come up in here.
    for (std::size_t i = 1; i < captionCount; ++i) {
        const auto caption = static_cast<Caption>(i);
        EXPECT_EQ(form.controlOf(caption).text, designCaption(caption));
    }
    EXPECT_THROW(form.controlOf(Caption::WindowTitle), std::out_of_range);
}

TEST(Layout, TabRunsThroughTheFieldsAsTheyLieOnThePictureThenTheLanguageButtons) {
    std::vector<const ControlLayout*> order;
    for (const ControlLayout& c : mainWindowLayout().controls) {
        // Only a positive tab is a place in the tab order; other controls are passed over. The
        // pointers stay usable after the loop because the layout is returned by reference, not
        // copied.
        if (c.tab > 0) {
            order.push_back(&c);
        }
    }
    std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->tab < b->tab; });
    std::vector<std::string_view> names;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // After sorting, index i must hold tab i + 1, which catches duplicates as well as gaps:
        // tabs 1, 2, 2 fail at index 2, where 3 is due, and so do 1, 2, 4.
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
TEST(Layout, TheMainWindowSplitsIntoASchematicAndAResultsHalfSideBySide) {
    // Both edges start at the opposite extreme, so the first control of each half replaces them.
    int schematicRight = 0;
    int resultsLeft = mainWindowLayout().clientWidth;
    for (const ControlLayout& c : mainWindowLayout().controls) {
        ASSERT_TRUE(c.pane.has_value()) << c.name;
        // The expected half is worked out from what the control is, independently of its pane.
        // Label14 is the one caption that belongs to the schematic; percent signs are recognised
        // by their text.
        const bool results = c.kind == ControlKind::ResultBox || c.kind == ControlKind::Preview ||
                             (c.caption && c.caption != Caption::Label14) ||
                             c.text == percentCaption;
        EXPECT_EQ(c.pane, results ? Pane::Results : Pane::Schematic) << c.name;
        if (c.pane == Pane::Results) {
            resultsLeft = std::min(resultsLeft, c.left);
        } else if (c.kind != ControlKind::ToolBar) { // the tool bar spans either way
            schematicRight = std::max(schematicRight, c.left + c.width);
        }
    }
    // The comparison is strict, so at least one column of pixels stays free between the halves.
    EXPECT_LT(schematicRight, resultsLeft);
    for (const ControlLayout& c : aboutWindowLayout().controls) {
        EXPECT_EQ(c.pane, std::nullopt) << c.name;
    }
    // The page reads the halves from the JSON.
    const std::string json = layoutJson();
    // Finds the window's name first and the control's name only after it, because Button1 occurs
    // in both windows. If either is absent, the search ends at npos and the result is empty, which
    // fails the checks below.
    const auto entry = [&json](std::string_view window, std::string_view name) {
        const std::size_t from = json.find("\"name\":\"" + std::string(name) + "\",",
                                           json.find("\"name\":\"" + std::string(window) + "\""));
        // The text stops before the closing brace, so the EndsWith checks hold only while pane is
        // the last key of an entry and no nested object comes before it.
        return from == std::string::npos ? "" : json.substr(from, json.find('}', from) - from);
    };
    EXPECT_THAT(entry("Form1", "Bot_B"), testing::EndsWith(R"("pane":"schematic")"));
    EXPECT_THAT(entry("Form1", "Image2"), testing::EndsWith(R"("pane":"results")"));
    EXPECT_THAT(entry("Form2", "Button1"), testing::EndsWith(R"("pane":null)"));
}

// A reader hears a result by the captions beside it; the two centre-of-gravity
// rows share their caption and are told apart by their margins.
TEST(Layout, EachResultIsNamedByTheCaptionsOfItsRowAndColumn) {
    const struct {
        ResultLabel result;
        std::vector<std::string_view> labels;
    } cases[] = {
        {ResultLabel::St, {"Label1", "Label4"}},
        {ResultLabel::Rnph, {"Label2", "Label8"}},
        {ResultLabel::Emdeda, {"Label2", "Label11"}},
        {ResultLabel::Xnplm, {"Label3", "Label9"}},
        {ResultLabel::Rsp2, {"Label3", "Label12", "Lab_Stabv", "Label15"}},
        {ResultLabel::Rsp1, {"Label3", "Label13", "Lab_Stabh", "Label16"}},
        {ResultLabel::Stabh, {"Label13", "Label16"}},
    };
    // The lists are compared element by element, so the order of the labels counts too.
    for (const auto& c : cases) {
        EXPECT_EQ(resultNameLabels(c.result), c.labels) << resultLabelName(c.result);
    }
    // Every label named stands in the same row as the box it names.
    const WindowLayout& form = mainWindowLayout();
    for (const ResultLabel result : allResultLabels) {
        const ControlLayout& box = form.control(resultLabelName(result));
        for (const std::string_view name : resultNameLabels(result)) {
            const ControlLayout& label = form.control(name);
            // A column head lies higher than the box and starts between 8 units left of it and its
            // right edge, which is excluded: for a box at 100 with width 50, from 92 to 149.
            const bool columnHead = label.top < box.top && label.left >= box.left - 8 &&
                                    label.left < box.left + box.width;
            EXPECT_TRUE(label.top == box.top || columnHead) << box.name << " by " << name;
        }
    }
}

TEST(Languages, EachHasACodeAButtonAndEveryCaption) {
    std::set<std::string_view> codes;
    for (const LanguageEntry& entry : languages) {
        EXPECT_TRUE(codes.insert(entry.code).second) << entry.code;
        // Looking the code up must lead back to the same entry's language.
        EXPECT_EQ(languageWithCode(entry.code), entry.language);
        EXPECT_EQ(mainWindowLayout().control(entry.button).kind, ControlKind::Button);
        // Counts from 0, unlike the check of the controls: the window title needs a text in each
        // language although it has no control.
        for (std::size_t i = 0; i < captionCount; ++i) {
            EXPECT_FALSE(captionOf(static_cast<Caption>(i), entry.language).empty())
                << entry.code << " caption " << i;
        }
    }
    // An unknown code gives no language instead of falling back to a default.
    EXPECT_EQ(languageWithCode("fr"), std::nullopt);
    EXPECT_EQ(languageCodeList(), "en or de");
    EXPECT_EQ(captionOf(Caption::Label1, Language::German), "Tragfläche:");
}

} // namespace
} // namespace kelvane
