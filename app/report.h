// SPDX-License-Identifier: GPL-3.0-or-later
// One design's results as kelvane-calc prints them: the window's result grid
// as text, a JSON object (the labels as the window shows them, the parameter
// set, and every result as a number under a stable name), or a CSV row.
#pragma once

#include "app/calculator.h"
#include "app/options.h"
#include "app/requested.h"

#include <string>
#include <string_view>
#include <vector>

namespace kelvane::cli {

// The version of the JSON and CSV names: a new one when a name changes
// its meaning or goes.
inline constexpr int reportSchema = 1;

// What stays the same for every design of a run.
struct ReportSetup {
    const WindowTable* table = &shippedTable();
    Language language = Language::English;
    std::vector<Requested> margins;
    std::vector<Requested> cgs;
};

struct DesignView {
    std::string_view name;
    const Calculator& calculator;
    const RequestedFigures& figures;
};

// The grid as the window lays it out, one row per caption, then a row for
// each --margin and --cg.
void appendTextGrid(std::string& out, const DesignView& design, const ReportSetup& setup);

// The grid alone, as a design without --margin and --cg prints it.
std::string resultGrid(const Calculator& calculator, Language language,
                       const WindowTable& table = shippedTable());

// Pretty: members on lines of their own, indented by `indent` spaces more
// than the object's braces; else all on one line.
void appendJson(std::string& out, const DesignView& design, const ReportSetup& setup, bool pretty,
                int indent = 0);

void appendCsvHeader(std::string& out, const ReportSetup& setup);
void appendCsvRow(std::string& out, const DesignView& design, const ReportSetup& setup);

// A JSON string literal (quotes included) of UTF-8 text.
std::string jsonString(std::string_view text);

} // namespace kelvane::cli
