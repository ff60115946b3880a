// SPDX-License-Identifier: GPL-3.0-or-later
// The window's result grid as the calculator prints it: the columns' headings,
// the rows' captions and which label stands where, in a language, all read
// from the window's tables.
#pragma once

#include "calc/balance.h"
#include "calc/parameters.h"
#include "window/captions.h"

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

// The English captions are the texts the window starts with.
PrintedGrid printedGrid(Language language);

// The input fields' names in file order, and the field of a name.
std::vector<std::string_view> fieldNames();
std::optional<Parameter> fieldNamed(std::string_view name);

// The --lang codes in the table's order; as a reader names them, "en or de".
std::vector<std::string_view> languageCodeWords();
std::string languageCodes();
std::optional<Language> languageOfCode(std::string_view code);

} // namespace kelvane::cli
