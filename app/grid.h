// SPDX-License-Identifier: GPL-3.0-or-later
// What kelvane-calc takes from the window's table: the result grid as it
// prints it (the columns' headings, the rows' captions and which label stands
// where, in a language), the boxes' names, the languages and their codes.
#pragma once

#include "calc/balance.h"
#include "calc/parameters.h"
#include "window/table.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane::cli {

struct PrintedRow {
    std::string_view caption;
    std::optional<ResultLabel> wing, tail, total;
    // A centre-of-gravity row: its wing column holds the margin, read with
    // the "%:" behind it.
    bool marginRow = false;
};

struct PrintedGrid {
    std::string_view wingHeading, tailHeading, totalHeading;
    std::vector<PrintedRow> rows;
    std::string_view percent; // "%:"
    // The caption of a centre-of-gravity row, for the rows --margin and --cg add.
    std::string_view cgCaption;
};

// The texts the window starts with in its first language, the language's
// own texts in the others.
PrintedGrid printedGrid(const WindowTable& table, Language language);

// The names of the boxes that show a label, as the window names them.
std::vector<std::string_view> boxNames(const WindowTable& table, ResultLabel label);

// A word of the table in a language, or `otherwise` where the table has none.
std::string_view wordOr(const WindowTable& table, std::string_view key, Language language,
                        std::string_view otherwise);

// The input fields' names in file order, and the field of a name.
std::vector<std::string_view> fieldNames();
std::optional<Parameter> fieldNamed(std::string_view name);

// The --lang codes in the table's order.
std::vector<std::string_view> languageCodeWords(const WindowTable& table);

} // namespace kelvane::cli
