// SPDX-License-Identifier: GPL-3.0-or-later
// The one table of both windows: every control with its place, colours by
// role, words and handler; the result grid's rows; and every word of the
// windows and the page in every language. The desktop window, the page and
// the calculator enumerate it; none of them names a control, a count, a
// colour or a word of its own. A table is a value: the program uses the
// shipped one, and tests hand the front ends another.
#pragma once

#include "calc/balance.h"
#include "calc/parameters.h"
#include "graphics/colours.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvane {

// A column of the words table. The shipped table has these two; a table may
// have more, numbered on.
enum class Language : std::size_t { English, German };

// The captions that the language buttons set, in the order they set them:
// the window title, then the labels. A table may have more, numbered on.
enum class Caption : std::size_t {
    WindowTitle,
    Label14,
    Label1,
    Label2,
    Label3,
    Label4,
    Label5,
    Label6,
    Label7,
    Label8,
    Label9,
    Label10,
    Label11,
    Label12,
    Label13,
};

struct LanguageEntry {
    Language language;  // its column
    std::string code;   // kelvane-calc's --lang value and the page's lang
    std::string button; // the tool bar's button that sets it
};

// One text in every language. Keys name what shows it: a control's name
// ("Label4"), with ".hint" for its tool tip and ".name" for its name for
// assistive technology; the About window's controls under "Form2."; the
// page's own words under "page.".
struct Word {
    std::string key;
    // One per language, in the order of the languages; a single text is the
    // same in every language.
    std::vector<std::string> texts;
    // Set by the language buttons (the title and the captions).
    bool caption = false;
    // The text at the start where it is not the first language's.
    std::optional<std::string> design;

    std::string_view text(Language language) const;
    std::string_view designText() const;
};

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

// The picture on an image button.
enum class ToolPicture : std::uint8_t { None, Folder, Diskette };

// Every control's text is in the window's font, this many pixels high.
inline constexpr int fontPixels = 11;
inline constexpr int fieldHeight = 21;
inline constexpr int labelHeight = 13;

struct ControlLayout {
    std::string name;
    ControlKind kind = ControlKind::Label;
    // Client pixels at 96 dots per inch from the top left of the client area
    // under the menu bar (the tool bar is part of it).
    int left = 0, top = 0;
    // 0: as wide as its text, keeping its left edge.
    int width = 0;
    int height = 0;
    ColourRole colour = ColourRole::WindowText; // text
    std::optional<ColourRole> ground;           // none: the window's face
    bool bold = false;
    // What it shows at the start and its tool tip, from the words `word` and
    // `hintWord` ("" where it has none); `nameWord` names it for assistive
    // technology where its text does not.
    std::string text, hint;
    std::string word, hintWord, nameWord;
    // Place in the tab order from 1; 0 where Tab never stops.
    int tab = 0;
    // What the control shows, where the window changes it.
    std::optional<Parameter> parameter;
    std::optional<ResultLabel> result;
    // The handler its click runs, by name ("" for none); an image button runs
    // the command of the menu item `command`, whose action it shares.
    std::string handler, command;
    ToolPicture picture = ToolPicture::None;
    // The main window's half it belongs to; none in the About window.
    std::optional<Pane> pane;
};

// A control of that name and kind at that place, with nothing else set.
ControlLayout makeControl(std::string name, ControlKind kind, int left, int top, int width,
                          int height);

struct MenuItemLayout {
    std::string name, word, text, handler;
};

struct MenuLayout {
    std::string name, word, text;
    std::vector<MenuItemLayout> items;
};

struct MenuBarLayout {
    std::string name;
    std::vector<MenuLayout> menus;
};

struct WindowLayout {
    std::string name;
    std::string titleWord, title;
    int left = 0, top = 0;               // the frame's designed place on the screen
    int outerWidth = 0, outerHeight = 0; // the frame's designed size
    int clientWidth = 0, clientHeight = 0;
    MenuBarLayout menuBar; // no name: no menu
    // Bottom layer first: a later control covers an earlier one.
    std::vector<ControlLayout> controls;

    const ControlLayout& control(std::string_view controlName) const;
    const ControlLayout* find(std::string_view controlName) const;
};

enum class GridColumn : std::uint8_t {
    Wing,
    Tailplane,
    Total,
    // The stability margin of a centre-of-gravity row: between the wing and
    // tailplane columns, read with the "%:" behind it.
    Margin,
};

// A column's heading, place, box width and colour; the margin has no
// heading, the "%:" behind it names it.
struct GridColumnDesign {
    GridColumn column;
    std::string caption; // the heading's label and word, "" for none
    int captionLeft = 0;
    int boxLeft = 0, boxWidth = 0;
    ColourRole colour;
};

struct GridCell {
    std::string box;
    std::optional<ResultLabel> result; // none: a box the recalculation never writes
    GridColumn column;
};

// A row of the result grid: its caption's label (and word) at the left, its
// boxes, and in a centre-of-gravity row the "%:" label behind the margin.
struct GridRow {
    std::string caption;
    std::vector<GridCell> cells;
    std::string percentLabel;

    bool marginRow() const { return !percentLabel.empty(); }
};

struct FieldDesign {
    Parameter parameter;
    int left = 0, top = 0, width = 0;
    ColourRole colour;
    std::optional<ColourRole> ground;
};

// A tool bar control.
struct ToolDesign {
    std::string name;
    ControlKind kind;
    int width = 0;
    std::string command, handler;
    ToolPicture picture = ToolPicture::None;
};

// A window's frame: where it was designed, its outer size, and what the
// frame and the menu bar take of that size.
struct FrameDesign {
    std::string name, titleWord;
    int left = 0, top = 0;
    int outerWidth = 0, outerHeight = 0;
    int frameWidth = 0, frameHeight = 0;
    // Where the client follows its controls (the main window), the margin
    // below the lowest of them; the outer height then follows too.
    std::optional<int> bottomMargin;
};

struct ToolBarDesign {
    std::string name;
    int height = 0;
    // Its controls sit in one row from `indent`, each as wide as given.
    int indent = 0, buttonTop = 0, buttonHeight = 0;
    std::vector<ToolDesign> tools;
};

// Where the grid's rows, headings and "%:" labels stand; the preview stands
// under the last row.
struct GridGeometry {
    int headingTop = 0, top = 0, rowPitch = 0;
    int captionLeft = 0, percentLeft = 0;
    std::string previewName;
    int previewLeft = 0;
};

// What a table is made of; WindowTable places it.
struct TableData {
    std::vector<LanguageEntry> languages;
    std::vector<Word> words;
    FrameDesign mainFrame, aboutFrame;
    MenuBarLayout menuBar;
    ToolBarDesign toolBar;
    // The main window's other controls (pictures, file name, free labels),
    // bottom layer first, under the grid and the fields.
    std::vector<ControlLayout> placed;
    GridGeometry gridGeometry;
    std::vector<GridColumnDesign> columns;
    std::vector<GridRow> grid;       // from the top
    std::vector<FieldDesign> fields; // in tab order
    std::vector<ControlLayout> about;
    // The error box's one button.
    std::string errorBoxButtonWord;
    // The texts written in one language only, by word key ("errorBox.text"
    // for the core's messages), with that language's code, for a reader.
    std::vector<std::pair<std::string, std::string>> textLanguages;
};

// The shipped table's parts: the words and languages (window/words.cpp) and
// the controls (window/design.cpp).
void addShippedWords(TableData& data);
void addShippedControls(TableData& data);
TableData shippedTableData();

class WindowTable {
public:
    // Places the controls; throws std::invalid_argument where the table does
    // not hold together (a word missing in a language, a caption shown by no
    // control, a language without its button).
    explicit WindowTable(TableData data);
    // Its captions point into its words.
    WindowTable(const WindowTable&) = delete;
    WindowTable& operator=(const WindowTable&) = delete;

    const TableData& data() const { return data_; }
    const WindowLayout& mainWindow() const { return main_; }
    const WindowLayout& aboutWindow() const { return about_; }
    const std::vector<LanguageEntry>& languages() const { return data_.languages; }
    const std::vector<GridRow>& grid() const { return data_.grid; }

    // Words; an unknown key throws std::out_of_range.
    const Word& word(std::string_view key) const;
    const Word* findWord(std::string_view key) const;
    std::string_view text(std::string_view key, Language language) const;

    // The captions, in the order the language buttons set them.
    std::size_t captionCount() const { return captions_.size(); }
    const Word& caption(Caption caption) const;
    std::string_view text(Caption caption, Language language) const;
    std::string_view designText(Caption caption) const;
    // The label that shows it; none for the window title.
    const ControlLayout* labelOf(Caption caption) const;

    std::optional<Language> languageWithCode(std::string_view code) const;
    std::optional<Language> languageOfButton(std::string_view button) const;
    const LanguageEntry& language(Language language) const;
    // The codes as a reader names them: "en or de".
    std::string languageCodeList() const;

    // Main window controls.
    const ControlLayout& control(std::string_view name) const { return main_.control(name); }
    const ControlLayout& controlOf(Parameter parameter) const;
    // The first box that shows `label`; boxesOf gives every one.
    const ControlLayout& controlOf(ResultLabel label) const;
    std::vector<const ControlLayout*> boxesOf(ResultLabel label) const;
    const GridColumnDesign& column(GridColumn column) const;

    // The main window's labels that name the result box `box`, as a reader
    // takes them: its column's heading, its row's caption and, in a
    // centre-of-gravity row, the margin box and the "%:" behind it (the
    // margin box itself is named by its row and that "%:").
    std::vector<std::string_view> resultNameLabels(std::string_view box) const;

    // Every component of a window by name, as its class declares references
    // to them: the menu bar, menus and items, then the controls.
    std::vector<std::string_view> componentNames(const WindowLayout& window) const;

private:
    // Each control's texts from its words; the About window's words carry
    // `prefix` before the control's name.
    void resolveWords(WindowLayout& window, const std::string& prefix) const;
    void checkCaptionsAndButtons() const;

    TableData data_;
    std::vector<const Word*> captions_;
    WindowLayout main_, about_;
};

// The table the program ships.
const WindowTable& shippedTable();

// The whole table as one JSON document:
// {"fontPixels": 11,
//  "windows": [{"name", "title", "titleWord", "left", "top", "outerWidth",
//    "outerHeight", "clientWidth", "clientHeight",
//    "menuBar": {"name", "menus": [{"name", "word", "text", "items": [{"name",
//      "word", "text", "handler"}]}]} or null,
//    "controls": [{"name", "kind", "left", "top", "width", "height",
//      "colour": "#rrggbb", "ground": "#rrggbb" or null, "colourRole",
//      "groundRole" (role names or null), "bold", "text", "hint", "word",
//      "hintWord", "nameWord", "tab", "pane", "parameter", "result",
//      "handler", "command", "picture"}]}, ...],
//  "grid": [{"caption", "top", "percentLabel", "cells": [{"box", "result",
//    "column", "nameLabels": [the labels that name the box]}]}],
//  "languages": [{"code", "button"}], "captions": [word keys in the order
//  the buttons set them], "words": {"en": {key: text}, ...},
//  "colours": {role name: "#rrggbb"}, "errorBox": {"button": {"word", "text"}},
//  "textLanguages": {word key: language code}};
// kinds in lower case ("toolbar", "imagebutton", "button", "picture",
// "preview", "filename", "label", "resultbox", "field"); panes "schematic",
// "results" or null; columns "wing", "tailplane", "total", "margin";
// pictures "folder", "diskette" or null.
std::string tableJson(const WindowTable& table);

} // namespace kelvane
