// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/table.h"

#include "preview/planform.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace kelvane {

// Turns a TableData description into the placed and worded layouts of two windows, and answers
// lookups over the result. The WindowTable constructor checks languages and words first, then
// appends the main window's controls layer by layer: tool bar, ready-placed controls, grid,
// fields. Only then can frame size the window from what was placed, and resolveWords turn word
// keys into texts. The lookups read the same stored data and layouts, so the pointers, references
// and string views they hand out last only as long as the table. A failed check throws
// std::invalid_argument, which leaves no half-built table behind.
std::string_view Word::text(Language language) const {
    // A word with a single text gives it for whatever language is asked. Otherwise the language's
    // number is the index, so German (1) reads texts[1], and a number past the last text throws
    // std::out_of_range.
    return texts.size() == 1 ? texts.front() : texts.at(static_cast<std::size_t>(language));
}

std::string_view Word::designText() const {
    // Both branches are cast to string_view so that the conditional yields a view of the stored
    // string; without the casts it would make a temporary copy that the view outlives.
    return design ? std::string_view(*design) : std::string_view(texts.front());
}

// The first control of that name wins. The pointer goes into `controls`, so adding to that vector
// afterwards can leave it dangling.
const ControlLayout* WindowLayout::find(std::string_view controlName) const {
    for (const ControlLayout& c : controls) {
        if (c.name == controlName) {
            return &c;
        }
    }
    return nullptr;
}

const ControlLayout& WindowLayout::control(std::string_view controlName) const {
    if (const ControlLayout* c = find(controlName)) {
        return *c;
    }
    // The message carries the window's own name, since the same lookup serves both windows.
    throw std::out_of_range("no control " + std::string(controlName) + " in " + name);
}

ControlLayout makeControl(std::string name, ControlKind kind, int left, int top, int width,
                          int height) {
    ControlLayout control;
    control.name = std::move(name);
    control.kind = kind;
    control.left = left;
    control.top = top;
    control.width = width;
    control.height = height;
    return control;
}

namespace {

// The message is built before the test runs, even when the test holds, so a caller's message must
// not use whatever the test is there to rule out.
void require(bool holds, const std::string& what) {
    if (!holds) {
        throw std::invalid_argument("window table: " + what);
    }
}

ControlLayout placed(std::string name, ControlKind kind, int left, int top, int width, int height,
                     std::optional<Pane> pane) {
    ControlLayout control = makeControl(std::move(name), kind, left, top, width, height);
    control.pane = pane;
    return control;
}

// The bar goes in before its buttons because later controls cover earlier ones; the other way
// round it would hide them.
void addToolBar(const TableData& data, std::vector<ControlLayout>& controls, int clientWidth) {
    const ToolBarDesign& bar = data.toolBar;
    controls.push_back(
        placed(bar.name, ControlKind::ToolBar, 0, 0, clientWidth, bar.height, Pane::Schematic));
    // A running left edge packs the tools without gaps. With an indent of 4 and widths of 25, 25
    // and 60 they start at 4, 29 and 54.
    int left = bar.indent;
    for (const ToolDesign& tool : bar.tools) {
        ControlLayout button = placed(tool.name, tool.kind, left, bar.buttonTop, tool.width,
                                      bar.buttonHeight, Pane::Schematic);
        // An image button bears its command's caption, a push button its own.
        button.word = tool.command.empty() ? tool.name : tool.command;
        button.command = tool.command;
        button.handler = tool.handler;
        button.picture = tool.picture;
        controls.push_back(std::move(button));
        left += tool.width;
    }
}

// Row 0 stands at `top` itself: with a top of 100 and a pitch of 20, row 3 stands at 160. A row
// number equal to the row count is allowed and gives the place just under the grid.
int rowTop(const GridGeometry& geometry, std::size_t row) {
    return geometry.top + geometry.rowPitch * static_cast<int>(row);
}

// The width of 0 makes the label as wide as its text, so a change of language needs no new layout.
ControlLayout label(std::string name, int left, int top, std::string word) {
    ControlLayout control =
        placed(std::move(name), ControlKind::Label, left, top, 0, labelHeight, Pane::Results);
    control.word = std::move(word);
    return control;
}

// Headings, captions, percent labels and boxes are added in separate passes, so every box lies
// above every label of the grid, not just above those of its own row.
void addGrid(const TableData& data, const WindowTable& table,
             std::vector<ControlLayout>& controls) {
    const GridGeometry& geometry = data.gridGeometry;
    // The preview stands where the row after the last would.
    controls.push_back(placed(geometry.previewName, ControlKind::Preview, geometry.previewLeft,
                              rowTop(geometry, data.grid.size()), previewWidth, previewHeight,
                              Pane::Results));
    for (const GridColumnDesign& column : data.columns) {
        // A column without a caption gets no heading label; an empty word key would also leave
        // resolveWords nothing to show.
        if (!column.caption.empty()) {
            controls.push_back(
                label(column.caption, column.captionLeft, geometry.headingTop, column.caption));
        }
    }
    for (std::size_t row = 0; row < data.grid.size(); ++row) {
        const GridRow& r = data.grid[row];
        controls.push_back(
            label(r.caption, geometry.captionLeft, rowTop(geometry, row), r.caption));
    }
    for (std::size_t row = 0; row < data.grid.size(); ++row) {
        if (data.grid[row].marginRow()) {
            // Each percent label has a name of its own, but they all share the one word "percent".
            controls.push_back(label(data.grid[row].percentLabel, geometry.percentLeft,
                                     rowTop(geometry, row), "percent"));
        }
    }
    for (std::size_t row = 0; row < data.grid.size(); ++row) {
        for (const GridCell& cell : data.grid[row].cells) {
            // The table is still under construction here. The call works because column reads only
            // data_, which is filled before the constructor's body starts.
            const GridColumnDesign& column = table.column(cell.column);
            ControlLayout box =
                placed(cell.box, ControlKind::ResultBox, column.boxLeft, rowTop(geometry, row),
                       column.boxWidth, labelHeight, Pane::Results);
            box.colour = column.colour;
            box.ground = ColourRole::ResultGround;
            // The centre-of-gravity rows stand out in bold.
            box.bold = data.grid[row].marginRow();
            box.result = cell.result;
            controls.push_back(std::move(box));
        }
    }
}

// Must run after addToolBar: the second loop numbers buttons that are already in the list. With
// three fields and two buttons, the fields take tabs 1 to 3 and the buttons 4 and 5. Image buttons
// are of another kind and keep 0.
void addFields(const TableData& data, std::vector<ControlLayout>& controls) {
    int tab = 0;
    for (const FieldDesign& field : data.fields) {
        ControlLayout control =
            placed("Bot_" + std::string(parameterName(field.parameter)), ControlKind::Field,
                   field.left, field.top, field.width, fieldHeight, Pane::Schematic);
        control.colour = field.colour;
        control.ground = field.ground;
        // A field has no word, so resolveWords leaves this text as it is.
        control.text = startText(field.parameter);
        control.tab = ++tab;
        control.parameter = field.parameter;
        controls.push_back(std::move(control));
    }
    // The tool bar's push buttons follow the fields.
    for (ControlLayout& control : controls) {
        if (control.kind == ControlKind::Button) {
            control.tab = ++tab;
        }
    }
}

// The client and the frame around it: the main window's client reaches the
// margin below its lowest control.
void frame(WindowLayout& window, const FrameDesign& design) {
    // Needs the window's controls in place, since the lowest of them may decide the height.
    window.name = design.name;
    window.titleWord = design.titleWord;
    window.left = design.left;
    window.top = design.top;
    window.outerWidth = design.outerWidth;
    window.clientWidth = design.outerWidth - design.frameWidth;
    // With a bottom margin the height grows outwards from the controls: a lowest edge at 400, a
    // margin of 10 and a frame height of 50 give a client height of 410 and an outer height of
    // 460. Without one the outer height is given and the client gets what the frame leaves.
    if (design.bottomMargin) {
        int bottom = 0;
        for (const ControlLayout& c : window.controls) {
            bottom = std::max(bottom, c.top + c.height);
        }
        window.clientHeight = bottom + *design.bottomMargin;
        window.outerHeight = window.clientHeight + design.frameHeight;
    } else {
        window.outerHeight = design.outerHeight;
        window.clientHeight = design.outerHeight - design.frameHeight;
    }
}

} // namespace

WindowTable::WindowTable(TableData data) : data_(std::move(data)) {
    for (std::size_t i = 0; i < data_.languages.size(); ++i) {
        // Word::text and language both use a language's number as an index, so entry i must be
        // language i; otherwise texts would come out in the wrong language.
        require(data_.languages[i].language == static_cast<Language>(i),
                "languages out of their columns' order");
    }
    for (const Word& w : data_.words) {
        // Either one text for all languages or exactly one for each; this keeps the index in
        // Word::text within bounds for every listed language.
        require(w.texts.size() == 1 || w.texts.size() == data_.languages.size(),
                w.key + " has no text in some language");
        // The lookup returns the first word with the key, so a second one with the same key finds
        // an address other than its own.
        require(&word(w.key) == &w, w.key + " twice");
        if (w.caption) {
            // These pointers stay good because data_.words is not changed after this loop. The
            // order of the words flagged as captions sets the numbering that Caption values index.
            captions_.push_back(&w);
        }
    }

    // The tool bar spans the client, whose width the frame gives.
    const int clientWidth = data_.mainFrame.outerWidth - data_.mainFrame.frameWidth;
    addToolBar(data_, main_.controls, clientWidth);
    // The controls are copied, so data_ keeps them as they were given, without resolved texts.
    main_.controls.insert(main_.controls.end(), data_.placed.begin(), data_.placed.end());
    addGrid(data_, *this, main_.controls);
    addFields(data_, main_.controls);
    main_.menuBar = data_.menuBar;
    frame(main_, data_.mainFrame);

    about_.controls = data_.about;
    frame(about_, data_.aboutFrame);

    // Follows frame, which sets the titleWord and name used here. The prefix keeps hints and names
    // of the second window apart from those of a control with the same name in the main one.
    resolveWords(main_, "");
    resolveWords(about_, "Form2.");
    checkCaptionsAndButtons();
}

// A word key that is set must exist, while hints and names are optional and simply stay empty. The
// prefix applies only to those two: a control "X" with prefix "Form2." looks for "Form2.X.hint",
// but its `word` is looked up unchanged.
void WindowTable::resolveWords(WindowLayout& window, const std::string& prefix) const {
    const auto design = [this](const std::string& key, const std::string& shownBy) {
        const Word* w = findWord(key);
        // Throws before the pointer is used on the next line, and names both the control and the
        // key it asked for.
        require(w != nullptr, shownBy + " shows the word " + key + ", which the table lacks");
        return std::string(w->designText());
    };
    window.title = design(window.titleWord, window.name);
    for (MenuLayout& menu : window.menuBar.menus) {
        menu.text = design(menu.word, menu.name);
        for (MenuItemLayout& item : menu.items) {
            item.text = design(item.word, item.name);
        }
    }
    for (ControlLayout& c : window.controls) {
        if (!c.word.empty()) {
            c.text = design(c.word, c.name);
        }
        if (findWord(prefix + c.name + ".hint") != nullptr) {
            c.hintWord = prefix + c.name + ".hint";
            c.hint = word(c.hintWord).designText();
        }
        if (findWord(prefix + c.name + ".name") != nullptr) {
            c.nameWord = prefix + c.name + ".name";
        }
    }
}

// Needs main_.titleWord and the finished control list, so it runs last in the constructor.
void WindowTable::checkCaptionsAndButtons() const {
    for (std::size_t i = 0; i < captions_.size(); ++i) {
        const auto caption = static_cast<Caption>(i);
        // The title's caption is excused because the window frame shows it, not a label.
        require(captions_[i]->key == main_.titleWord || labelOf(caption) != nullptr,
                "caption " + captions_[i]->key + " shown by no label");
    }
    for (const LanguageEntry& entry : data_.languages) {
        // Uses find rather than control, so that a missing button is reported as a table error
        // with the language's code.
        const ControlLayout* button = main_.find(entry.button);
        require(button != nullptr && button->kind == ControlKind::Button,
                "language " + entry.code + " has no button " + entry.button);
    }
}

// Returns the first match, which the constructor's check for duplicate keys relies on.
const Word* WindowTable::findWord(std::string_view key) const {
    for (const Word& w : data_.words) {
        if (w.key == key) {
            return &w;
        }
    }
    return nullptr;
}

const Word& WindowTable::word(std::string_view key) const {
    if (const Word* w = findWord(key)) {
        return *w;
    }
    throw std::out_of_range("no word " + std::string(key));
}

std::string_view WindowTable::text(std::string_view key, Language language) const {
    return word(key).text(language);
}

const Word& WindowTable::caption(Caption caption) const {
    // A number past the last caption throws std::out_of_range.
    return *captions_.at(static_cast<std::size_t>(caption));
}

std::string_view WindowTable::text(Caption caption, Language language) const {
    // The parameter hides the method of the same name, hence `this->`.
    return this->caption(caption).text(language);
}

std::string_view WindowTable::designText(Caption caption) const {
    return this->caption(caption).designText();
}

const ControlLayout* WindowTable::labelOf(Caption caption) const {
    const std::string& key = this->caption(caption).key;
    for (const ControlLayout& c : main_.controls) {
        // Matched by the word shown, not by the control's name, since the two may differ.
        if (c.kind == ControlKind::Label && c.word == key) {
            return &c;
        }
    }
    return nullptr;
}

std::optional<Language> WindowTable::languageWithCode(std::string_view code) const {
    for (const LanguageEntry& entry : data_.languages) {
        if (entry.code == code) {
            return entry.language;
        }
    }
    return std::nullopt;
}

// Gives nothing for a button that sets no language, so a caller can ask about any button.
std::optional<Language> WindowTable::languageOfButton(std::string_view button) const {
    for (const LanguageEntry& entry : data_.languages) {
        if (entry.button == button) {
            return entry.language;
        }
    }
    return std::nullopt;
}

const LanguageEntry& WindowTable::language(Language language) const {
    return data_.languages.at(static_cast<std::size_t>(language));
}

std::string WindowTable::languageCodeList() const {
    std::string list;
    const std::size_t count = data_.languages.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The last code is joined with " or ", the others with commas: one code gives "en", two
        // give "en or de", three would give "en, de or fr". The test for the first comes before
        // that for the last, so a lone code gets no " or ".
        list += (i == 0 ? "" : i + 1 == count ? " or " : ", ");
        list += data_.languages[i].code;
    }
    return list;
}

const ControlLayout& WindowTable::controlOf(Parameter parameter) const {
    for (const ControlLayout& c : main_.controls) {
        // An empty optional never equals a value, so controls without a parameter are passed over.
        if (c.parameter == parameter) {
            return c;
        }
    }
    throw std::out_of_range("no field for " + std::string(parameterName(parameter)));
}

const ControlLayout& WindowTable::controlOf(ResultLabel label) const {
    const std::vector<const ControlLayout*> boxes = boxesOf(label);
    if (boxes.empty()) {
        throw std::out_of_range("no box for " + std::string(resultLabelName(label)));
    }
    return *boxes.front();
}

// The boxes come in the order they were placed, row by row from the top; the list is empty where
// no box shows the label.
std::vector<const ControlLayout*> WindowTable::boxesOf(ResultLabel label) const {
    std::vector<const ControlLayout*> boxes;
    for (const ControlLayout& c : main_.controls) {
        if (c.result == label) {
            boxes.push_back(&c);
        }
    }
    return boxes;
}

// Columns are found by their identifier, so their order in the data does not matter. In the
// constructor, a cell in an undescribed column ends the build here.
const GridColumnDesign& WindowTable::column(GridColumn column) const {
    for (const GridColumnDesign& c : data_.columns) {
        if (c.column == column) {
            return c;
        }
    }
    throw std::invalid_argument("window table: no grid column");
}

// The order of the names is the order in which they are read. In a margin row, a wing box gives
// its heading, the row's caption, the margin box and the percent label; in other rows the list
// ends with the caption.
std::vector<std::string_view> WindowTable::resultNameLabels(std::string_view box) const {
    for (const GridRow& row : data_.grid) {
        for (const GridCell& cell : row.cells) {
            if (cell.box != box) {
                continue;
            }
            std::vector<std::string_view> names;
            if (const std::string& heading = column(cell.column).caption; !heading.empty()) {
                names.push_back(heading);
            }
            names.push_back(row.caption);
            if (row.marginRow()) {
                for (const GridCell& other : row.cells) {
                    // The first half keeps the margin box from naming itself.
                    if (cell.column != GridColumn::Margin && other.column == GridColumn::Margin) {
                        names.push_back(other.box);
                    }
                }
                names.push_back(row.percentLabel);
            }
            return names;
        }
    }
    throw std::out_of_range("no result box " + std::string(box));
}

// The views point into the strings of `window`, which must outlive the list.
std::vector<std::string_view> WindowTable::componentNames(const WindowLayout& window) const {
    std::vector<std::string_view> names;
    if (!window.menuBar.name.empty()) {
        names.push_back(window.menuBar.name);
    }
    for (const MenuLayout& menu : window.menuBar.menus) {
        names.push_back(menu.name);
        for (const MenuItemLayout& item : menu.items) {
            names.push_back(item.name);
        }
    }
    for (const ControlLayout& c : window.controls) {
        names.push_back(c.name);
    }
    return names;
}

const WindowTable& shippedTable() {
    // Built on the first call and shared from then on; C++ makes this initialisation safe between
    // threads. If the constructor throws, the next call tries again.
    static const WindowTable table(shippedTableData());
    return table;
}

} // namespace kelvane
