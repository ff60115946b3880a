// The command-line calculator: the 15 field texts of the window, one
// recalculation as the window runs it, and its results as a grid or as JSON.
#pragma once

#include "calc/balance.h"
#include "calc/captions.h"
#include "calc/parameters.h"

#include <array>
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvane::cli {

using kelvane::Language;

struct CalcOptions {
    bool json = false;
    Language language = Language::English;
    // --set options in the order given: parameter and text.
    std::vector<std::pair<Parameter, std::string>> sets;
    std::optional<std::string> previewPath;
    std::optional<std::string> savePath;
    std::optional<std::string> file;
    bool help = false;
    bool version = false;
};

// A malformed command line; what() is the reason, without the usage line.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

CalcOptions parseOptions(const std::vector<std::string>& args);

inline constexpr std::string_view usageLine =
    "usage: kelvane-calc [--json] [--lang en|de] [--set NAME=TEXT]... [--preview FILE.png] "
    "[--save FILE] [FILE]";

// The usage line, one line for each option and the exit statuses.
std::string helpText();

// What the window holds: the field texts, the parameter set, the last result
// and the labels as the recalculation wrote them.
struct Calculator {
    Calculator();

    std::array<std::string, parameterCount> fields;
    ParameterSet parameters;
    BalanceResult result;
    // Labels written by the last recalculation, in the order written.
    std::vector<std::pair<ResultLabel, std::string>> labels;
    // The error box text of the fault that stopped it, if any.
    std::optional<std::string> error;

    // Load through the window's Load command, its open dialog answering
    // `name` ("-" reads standard input): the parameter set gets the file's
    // values and each field the value as a whole number four wide. The
    // command's closing recalculation is left to the caller, which runs it
    // once after typing its own texts. Unlike the window, a file that cannot
    // be opened throws its FileError; a failed read throws FileError or
    // ArithmeticFault. Nothing changes on a failure.
    void load(const std::string& name);
    // Save through the window's Save command with `name` as the current file.
    // Throws FileError or ArithmeticFault as the window's Save does.
    void save(const std::string& name);
    // One recalculation; a fault is caught into `error`.
    void recalculate();
    // The text of a written label, or nullptr when it was not written.
    const std::string* label(ResultLabel label) const;
};

// The result grid as the window lays it out, one row per caption.
std::string resultGrid(const Calculator& calculator, Language language);

// {"labels": {...}, "error": ..., "parameters": {...}}; non-finite values are null.
std::string jsonReport(const Calculator& calculator);

// A JSON string literal (quotes included) of UTF-8 text.
std::string jsonString(std::string_view text);

// The whole program: its report goes to `outFd`, which is closed at the end
// (a failed write or close is an error too), messages to `err`. Returns the
// exit status (0 done, 1 stopped by a fault, 2 usage or file error).
int runCalculator(const std::vector<std::string>& args, int outFd, std::ostream& err);

} // namespace kelvane::cli
