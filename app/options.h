// SPDX-License-Identifier: GPL-3.0-or-later
// kelvane-calc's command line: one table of options from which the parser,
// the usage line and the help are made.
#pragma once

#include "app/sweep.h"
#include "calc/parameters.h"
#include "window/table.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvane::cli {

using kelvane::Language;

// A malformed command line; what() is the reason, without the usage line.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The parameter of an input field's name ("B", "Sa", ...); UsageError for any other.
Parameter parameterOrUsageError(std::string_view name);

enum class Format : std::uint8_t { Text, Json, JsonLines, Csv };

// A --margin or --cg value: the number, and its shortest text, which names it.
struct Requested {
    double value = 0;
    std::string text;
};

struct CalcOptions {
    Format format = Format::Text;
    std::optional<std::string> languageCode; // as --lang gave it
    Language language = Language::English;   // the table's language of that code
    // --set options in the order given: parameter and text.
    std::vector<std::pair<Parameter, std::string>> sets;
    std::vector<Sweep> sweeps;
    std::vector<Requested> margins;
    std::vector<Requested> cgs;
    std::optional<std::string> previewPath;
    std::optional<std::string> savePath;
    std::optional<std::string> tablePath;
    std::vector<std::string> files;
    bool help = false;
    bool version = false;

    // One design given as before FILEs, --table and --sweep came: its text has
    // no heading and its JSON is one object.
    bool oneDesign() const { return files.size() <= 1 && !tablePath && sweeps.empty(); }
    Language captionLanguage() const { return language; }
};

// GNU forms: --name VALUE and --name=VALUE, -x VALUE, "--" before operands
// only. The languages are the table's.
CalcOptions parseOptions(const std::vector<std::string>& args,
                         const WindowTable& table = shippedTable());

// "usage: kelvane-calc [--json] ... [FILE]..."
std::string usageLine(const WindowTable& table = shippedTable());

// The usage line, one line for each option and the exit statuses.
std::string helpText(const WindowTable& table = shippedTable());

// The long name of every option, "--json" and so on, in the help's order.
std::vector<std::string> optionNames();

} // namespace kelvane::cli
