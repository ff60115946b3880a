// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/grid.h"

namespace kelvane::cli {

namespace {

// Translates the window's table into what the command line prints and looks up. A grid is built
// row by row, each result label going to the wing, tail or total place by its column. Headings and
// captions come through this function, which gives the design text for the table's first language
// and the translated word for others; an empty key gives an empty text. The results are views that
// own no text, so what they point into must outlive them.
std::string_view wordIn(const WindowTable& table, std::string_view key, Language language) {
    if (key.empty()) {
        return {};
    }
    const Word& word = table.word(key);
    return language == table.languages().front().language ? word.designText() : word.text(language);
}

} // namespace

PrintedGrid printedGrid(const WindowTable& table, Language language) {
    PrintedGrid grid;
    grid.wingHeading = wordIn(table, table.column(GridColumn::Wing).caption, language);
    grid.tailHeading = wordIn(table, table.column(GridColumn::Tailplane).caption, language);
    grid.totalHeading = wordIn(table, table.column(GridColumn::Total).caption, language);
    grid.percent = table.text("percent", language);
    for (const GridRow& tableRow : table.grid()) {
        PrintedRow& row = grid.rows.emplace_back();
        row.caption = wordIn(table, tableRow.caption, language);
        row.marginRow = tableRow.marginRow();
        if (row.marginRow) {
            // Read with text(), not wordIn, so the first language gives its translated word here
            // too. With several such rows the last one's caption stays.
            grid.cgCaption = table.text(tableRow.caption, language);
        }
        for (const GridCell& cell : tableRow.cells) {
            switch (cell.column) {
            case GridColumn::Wing:
            // The margin shares the wing's place; marginRow tells the two apart. A column without
            // a cell leaves its label empty.
            case GridColumn::Margin:
                row.wing = cell.result;
                break;
            case GridColumn::Tailplane:
                row.tail = cell.result;
                break;
            case GridColumn::Total:
                row.total = cell.result;
                break;
            }
        }
    }
    return grid;
}

std::vector<std::string_view> boxNames(const WindowTable& table, ResultLabel label) {
    std::vector<std::string_view> names;
    for (const ControlLayout* box : table.boxesOf(label)) {
        names.emplace_back(box->name);
    }
    return names;
}

std::string_view wordOr(const WindowTable& table, std::string_view key, Language language,
                        std::string_view otherwise) {
    // An unknown key is expected here and gives the fallback.
    const Word* word = table.findWord(key);
    return word ? word->text(language) : otherwise;
}

std::vector<std::string_view> fieldNames() {
    return {parameterNames.begin(), parameterNames.end()};
}

// The match is exact, upper and lower case included.
std::optional<Parameter> fieldNamed(std::string_view name) {
    for (const Parameter parameter : allParameters) {
        if (parameterName(parameter) == name) {
            return parameter;
        }
    }
    return std::nullopt;
}

std::vector<std::string_view> languageCodeWords(const WindowTable& table) {
    std::vector<std::string_view> codes;
    codes.reserve(table.languages().size());
    for (const LanguageEntry& entry : table.languages()) {
        codes.emplace_back(entry.code);
    }
    return codes;
}

} // namespace kelvane::cli
