// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/report.h"

#include "app/csv.h"
#include "app/grid.h"
#include "app/resultnames.h"
#include "calc/fparith.h"
#include "calc/numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace kelvane::cli {

namespace {

// Width of UTF-8 text in characters (every caption is one column per character).
std::size_t textWidth(std::string_view text) {
    // Counts the bytes that start a character: UTF-8 continuation bytes have the form 10xxxxxx.
    // "é" is C3 A9, of which C3 counts and A9 does not, so its width is 1.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string padLeft(std::string_view text, std::size_t width) {
    const std::size_t w = textWidth(text);
    // Text wider than the column comes back uncut, and the comparison keeps the unsigned
    // subtraction from wrapping.
    return std::string(width > w ? width - w : 0, ' ') + std::string(text);
}

std::string padRight(std::string_view text, std::size_t width) {
    const std::size_t w = textWidth(text);
    return std::string(text) + std::string(width > w ? width - w : 0, ' ');
}

std::string_view trimmed(std::string_view text) {
    // Strips leading spaces only. The result is a view into `text`, whose characters must outlive
    // it; text of nothing but spaces gives an empty view.
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// A caption and its cells: wing, tailplane and total columns, and the
// stability of a measured centre of gravity.
struct TextRow {
    std::string_view caption;
    std::array<std::string, 4> cells;
};

std::string labelText(const Calculator& calculator, std::optional<ResultLabel> label) {
    // A row without a label in this column and a label the calculator has not written both give an
    // empty cell.
    const std::string* written = label ? calculator.label(*label) : nullptr;
    return written ? *written : std::string();
}

std::string_view stabilityWord(const ReportSetup& setup, Stability stability) {
    const std::string_view name = stabilityName(stability);
    return wordOr(*setup.table, "calc." + std::string(name), setup.language, name);
}

std::vector<TextRow> textRows(const DesignView& design, const ReportSetup& setup,
                              const PrintedGrid& grid) {
    const auto marginCell = [&grid](std::string_view margin) {
        // "5" becomes " 5" and "12" stays as it is, so that margins of one and two digits line up
        // before the percent text.
        return padLeft(margin, 2) + " " + std::string(grid.percent);
    };
    std::vector<TextRow> rows;
    for (const PrintedRow& row : grid.rows) {
        std::string wing = labelText(design.calculator, row.wing);
        if (row.marginRow) {
            wing = marginCell(wing);
        }
        rows.push_back({row.caption,
                        {wing, labelText(design.calculator, row.tail),
                         labelText(design.calculator, row.total), ""}});
    }
    const RequestedFigures& figures = design.figures;
    // figures.margins runs parallel to setup.margins, as computeRequested sizes it, but may be
    // indexed only when `computed` is set. Without figures the requested margin still gets its
    // row, with an empty centre of gravity.
    for (std::size_t i = 0; i < setup.margins.size(); ++i) {
        rows.push_back({grid.cgCaption,
                        {marginCell(setup.margins[i].text), "",
                         figures.computed ? figures.margins[i].cg : "", ""}});
    }
    for (std::size_t i = 0; i < setup.cgs.size(); ++i) {
        // Null for a design without figures: its row then shows the centre of gravity as it was
        // asked for, a blank margin and no stability word.
        const CgFigure* figure = figures.computed ? &figures.cgs[i] : nullptr;
        rows.push_back({grid.cgCaption,
                        {marginCell(figure ? trimmed(figure->margin) : ""), "",
                         figure ? figure->cg : setup.cgs[i].text,
                         figure ? std::string(stabilityWord(setup, figure->stability)) : ""}});
    }
    return rows;
}

} // namespace

void appendTextGrid(std::string& out, const DesignView& design, const ReportSetup& setup) {
    const PrintedGrid grid = printedGrid(*setup.table, setup.language);
    std::vector<TextRow> rows = textRows(design, setup, grid);
    // The headings join the rows before the measuring, so that a heading wider than its figures
    // widens the column.
    rows.insert(rows.begin(), TextRow{"",
                                      {std::string(grid.wingHeading), std::string(grid.tailHeading),
                                       std::string(grid.totalHeading), ""}});
    std::size_t captionWidth = 0;
    std::array<std::size_t, 4> columnWidth{};
    for (const TextRow& row : rows) {
        captionWidth = std::max(captionWidth, textWidth(row.caption));
        for (std::size_t c = 0; c < columnWidth.size(); ++c) {
            columnWidth[c] = std::max(columnWidth[c], textWidth(row.cells[c]));
        }
    }
    for (const TextRow& row : rows) {
        std::string text = padRight(row.caption, captionWidth);
        for (std::size_t c = 0; c + 1 < columnWidth.size(); ++c) {
            text += "  " + padLeft(row.cells[c], columnWidth[c]);
        }
        text += "  " + row.cells.back(); // a word, read from the left
        // Drops the separator that an empty stability cell leaves behind. In a row of nothing but
        // spaces find_last_not_of gives npos, and npos + 1 wraps to 0, so the line becomes empty.
        text.erase(text.find_last_not_of(' ') + 1);
        out += text;
        out += '\n';
    }
}

std::string resultGrid(const Calculator& calculator, Language language, const WindowTable& table) {
    // Left with `computed` false; the setup below asks for no margins or centres of gravity
    // either, so no requested rows follow the grid.
    const RequestedFigures none;
    ReportSetup setup;
    setup.table = &table;
    setup.language = language;
    std::string grid;
    appendTextGrid(grid, {"", calculator, none}, setup);
    return grid;
}

namespace {

// Writes JSON members and items with their separators, on lines of their own
// when pretty.
class JsonOut {
public:
    JsonOut(std::string& out, bool pretty, int indent)
        : out_(out), pretty_(pretty), indent_(indent) {}

    // Writes no separator itself: inside an array the caller calls item() first, inside an object
    // key(), which calls item().
    void open(char brace) {
        out_ += brace;
        first_.push_back(true);
    }
    void close(char brace) {
        const bool empty = first_.back();
        // Popped before the line break, so that the closing brace is indented like the line that
        // opened it. An empty object or array gets no break and stays "{}" or "[]" even when
        // pretty.
        first_.pop_back();
        if (!empty) {
            newLine();
        }
        out_ += brace;
    }
    void key(std::string_view name) {
        item();
        out_ += jsonString(name);
        out_ += pretty_ ? ": " : ":";
    }
    void item() {
        // Needs an open bracket, since back() of an empty vector is undefined. For an array of 1
        // and 2 the flag is true at first, giving "[1", then false, giving ",2".
        if (!first_.back()) {
            out_ += ',';
        }
        first_.back() = false;
        newLine();
    }
    // For the value after key() or item(). Text goes in as it is, so the caller must append
    // complete JSON.
    std::string& raw() { return out_; }

private:
    void newLine() {
        if (pretty_) {
            out_ += '\n';
            // The depth is the number of open brackets: with an indent of 4, a member of the
            // outermost object gets 4 + 2 * 1 = 6 spaces.
            out_.append(static_cast<std::size_t>(indent_) + 2 * first_.size(), ' ');
        }
    }

    std::string& out_;
    bool pretty_;
    int indent_;
    // One flag for each open bracket, innermost last: true until its first item is written.
    std::vector<bool> first_;
};

std::string jsonDouble(double value) {
    if (!std::isfinite(value)) {
        return "null";
    }
    // Shortest text that reads back to the same double.
    std::array<char, 32> buffer{};
    // The shortest form of a double takes at most 24 characters, so the buffer suffices and the
    // error code needs no look.
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    return {buffer.data(), end};
}

// A figure as the window shows it is a JSON number as it stands, unless it
// is none ("+Inf", "Nan", an exponent form): then null.
bool isJsonNumber(std::string_view text) {
    std::size_t i = text.substr(0, 1) == "-" ? 1 : 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
        }
        // False when no digit was passed, so digits are required on both sides of a point: "-0.5"
        // is accepted, ".5", "5." and "-" are not.
        return i > from;
    };
    if (!digits()) {
        return false;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (!digits()) {
            return false;
        }
    }
    return i == text.size();
}

void figure(JsonOut& json, std::string_view shownText) {
    const std::string_view text = trimmed(shownText);
    // The shown digits are copied, not converted, so "  12.50" is written as 12.50 with its last
    // zero. Empty text, which callers pass for a missing figure, becomes null.
    json.raw() += isJsonNumber(text) ? text : std::string_view("null");
}

// Every box that shows a written label, by its name in the window.
void labelsAndParameters(JsonOut& json, const Calculator& calculator, const WindowTable& table) {
    json.key("labels");
    json.open('{');
    for (const auto& [label, text] : calculator.labels) {
        // A label shown in several boxes repeats its text under each box's name, and one without a
        // box is left out.
        for (const std::string_view box : boxNames(table, label)) {
            json.key(box);
            json.raw() += jsonString(text);
        }
    }
    json.close('}');
    json.key("error");
    json.raw() += calculator.error ? jsonString(*calculator.error) : "null";
    json.key("parameters");
    json.open('{');
    const std::vector<std::string_view> names = fieldNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        json.key(names[i]);
        // Names and parameters are paired by index, so fieldNames() and allParameters must keep
        // the same order; at() throws if there are more names than parameters.
        json.raw() += jsonDouble(parameterAt(calculator.parameters, allParameters.at(i)));
    }
    json.close('}');
}

// Each group ("wing", ...) an object of its results by quantity.
void resultGroups(JsonOut& json, const Calculator& calculator) {
    std::string_view group;
    for (const ResultName& name : resultNames) {
        // Relies on the results of a group being adjacent in resultNames: a change of group closes
        // the previous object and opens the next, so a group that came back later would write its
        // key twice. The empty starting value keeps the first group from closing anything.
        if (name.group != group) {
            if (!group.empty()) {
                json.close('}');
            }
            group = name.group;
            json.key(group);
            json.open('{');
        }
        json.key(name.quantity);
        const std::string* text = calculator.label(name.label);
        figure(json, text ? *text : "");
    }
    json.close('}');
}

void requestedFigures(JsonOut& json, const DesignView& design, const ReportSetup& setup) {
    const RequestedFigures& figures = design.figures;
    json.key(marginsMember);
    json.open('[');
    for (std::size_t i = 0; i < setup.margins.size(); ++i) {
        json.item();
        json.open('{');
        json.key(percentQuantity);
        // Written without quotes, so the requested text must itself be a JSON number.
        json.raw() += setup.margins[i].text;
        json.key(cgQuantity);
        figure(json, figures.computed ? figures.margins[i].cg : "");
        json.close('}');
    }
    json.close(']');
    json.key(cgsMember);
    json.open('[');
    for (std::size_t i = 0; i < setup.cgs.size(); ++i) {
        // Without figures the entry is still written, with the requested value and null for margin
        // and stability, so that positions in the array match setup.cgs.
        const CgFigure* cg = figures.computed ? &figures.cgs[i] : nullptr;
        json.item();
        json.open('{');
        json.key(cgQuantity);
        json.raw() += setup.cgs[i].text;
        json.key(percentQuantity);
        figure(json, cg ? cg->margin : "");
        json.key(stabilityQuantity);
        json.raw() += cg ? jsonString(stabilityName(cg->stability)) : "null";
        json.close('}');
    }
    json.close(']');
}

} // namespace

void appendJson(std::string& out, const DesignView& design, const ReportSetup& setup, bool pretty,
                int indent) {
    JsonOut json(out, pretty, indent);
    json.open('{');
    json.key("schema");
    // JsonOut appends to this same string, so text added to `out` right after key() lands as that
    // key's value.
    out += std::to_string(reportSchema);
    json.key(nameColumn);
    out += jsonString(design.name);
    labelsAndParameters(json, design.calculator, *setup.table);
    resultGroups(json, design.calculator);
    requestedFigures(json, design, setup);
    json.close('}');
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // char may be signed, and UTF-8 bytes from 0x80 up would then be negative and pass for
        // control characters in the test below.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20) {
                std::array<char, 8> escape{};
                std::snprintf(escape.data(), escape.size(), "\\u%04x", byte);
                out += escape.data();
            } else {
                out += c; // UTF-8 passes through as it is
            }
        }
    }
    return out + "\"";
}

namespace {

// "-12.5" and the like, the texts of sweeps and files: a number text at a
// glance, without the whole grammar.
bool isPlainDecimal(std::string_view text) {
    std::size_t digits = 0;
    bool point = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.' && !point) {
            point = true;
        } else if (c != '-' || i != 0) {
            return false;
        }
    }
    // At least one digit is needed, which refuses "", "-" and "."; ".5" and "5." pass. "1e5" and
    // "+5" have already failed in the loop and are left to isNumberText.
    return digits > 0;
}

// A field's text as a table reads it back to the same design: the text
// itself where it is a number as a whole, else the number the window reads
// from it; a text beyond the range of a double stays as it is.
void appendInput(std::string& line, std::string_view text) {
    if (isPlainDecimal(text) || isNumberText(text)) {
        line += trimmed(text);
        return;
    }
    try {
        appendCsvCell(line, jsonDouble(store(parseNumber(text))));
    } catch (const ArithmeticFault&) {
        // The raw text may hold commas or quotes, so it goes through appendCsvCell, unlike the
        // plain numbers above.
        appendCsvCell(line, text);
    }
}

} // namespace

void appendCsvHeader(std::string& out, const ReportSetup& setup) {
    // appendCsvRow must keep this column order: name, fields, results, one column for each margin,
    // two for each centre of gravity, error.
    out += nameColumn;
    for (const std::string_view name : fieldNames()) {
        out += ',';
        out += name;
    }
    for (const ResultName& name : resultNames) {
        out += ',';
        out += name.dotted();
    }
    for (const Requested& margin : setup.margins) {
        out += ',';
        appendCsvCell(out, marginCgColumn.header(margin.text));
    }
    for (const Requested& cg : setup.cgs) {
        out += ',';
        appendCsvCell(out, cgMarginColumn.header(cg.text));
        out += ',';
        appendCsvCell(out, cgStabilityColumn.header(cg.text));
    }
    out += ',';
    out += errorColumn;
    out += "\r\n";
}

void appendCsvRow(std::string& out, const DesignView& design, const ReportSetup& setup) {
    const Calculator& calculator = design.calculator;
    appendCsvCell(out, design.name);
    // Relies on calculator.fields standing in the order of fieldNames(), from which the header is
    // made.
    for (const std::string& text : calculator.fields) {
        out += ',';
        appendInput(out, text);
    }
    for (const ResultName& name : resultNames) {
        out += ',';
        // The comma is already out, so an unwritten result leaves an empty cell and the later
        // columns stay in place.
        if (const std::string* text = calculator.label(name.label)) {
            out += trimmed(*text);
        }
    }
    const RequestedFigures& figures = design.figures;
    for (std::size_t i = 0; i < setup.margins.size(); ++i) {
        out += ',';
        if (figures.computed) {
            out += trimmed(figures.margins[i].cg);
        }
    }
    for (std::size_t i = 0; i < setup.cgs.size(); ++i) {
        out += ',';
        if (figures.computed) {
            out += trimmed(figures.cgs[i].margin);
            out += ',';
            out += stabilityName(figures.cgs[i].stability);
        } else {
            // Second of the two commas the header has for a centre of gravity: margin and
            // stability both stay empty.
            out += ',';
        }
    }
    out += ',';
    if (calculator.error) {
        appendCsvCell(out, *calculator.error);
    }
    out += "\r\n";
}

} // namespace kelvane::cli
