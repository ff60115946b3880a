// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line calculator: the 15 field texts of the window, one
// recalculation as the window runs it, and its results as a grid or as JSON.
#pragma once

#include "calc/balance.h"
#include "calc/parameters.h"
#include "window/captions.h"
#include "window/model.h"
#include "window/table.h"

#include <array>
#include <cstddef>
#include <exception>
#include <functional>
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

// The window without a screen: the field texts, the window's state (the
// parameter set, the last result) and the labels as the recalculation wrote
// them.
class Calculator : private WindowPort {
    WindowModel model_{*this};

public:
    Calculator();

    std::array<std::string, parameterCount> fields;
    ParameterSet& parameters = model_.parameters;
    BalanceResult& result = model_.balance;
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
    // Runs a step as the window runs a handler: a failure goes to `error`.
    void guarded(const std::function<void()>& handler) { model_.guarded(handler); }
    // The text of a written label, or nullptr when it was not written.
    const std::string* label(ResultLabel label) const;

private:
    // A dialog that answers every question with the name given on the
    // command line.
    class NamedDialog : public FileDialogPort {
    public:
        std::string name;
        std::optional<std::string> execute() override { return name; }
    };

    // WindowPort
    std::string fieldText(Parameter parameter) override;
    // No change event: the calculator recalculates once, after the texts of
    // its --set options.
    void setFieldText(Parameter parameter, const std::string& text) override;
    void setLabelText(ResultLabel label, const std::string& text) override;
    void showFileName(const std::string&) override {}
    void presentPreview(const RasterCanvas&) override {}
    FileDialogPort& openDialog() override { return dialog_; }
    FileDialogPort& saveDialog() override { return dialog_; }
    void showError(const std::string& text) override { error = text; }
    InputFile openForLoad(const std::string& name) override;

    NamedDialog dialog_;
    std::exception_ptr openFailure_;
};

// The result grid as the window lays it out, one row per caption of the
// table's grid.
std::string resultGrid(const Calculator& calculator, Language language,
                       const WindowTable& table = shippedTable());

// {"labels": {...}, "error": ..., "parameters": {...}}; non-finite values are null.
std::string jsonReport(const Calculator& calculator);

// A JSON string literal (quotes included) of UTF-8 text.
std::string jsonString(std::string_view text);

// The whole program: its report goes to `outFd`, which is closed at the end
// (a failed write or close is an error too), messages to `err`. Returns the
// exit status (0 done, 1 stopped by a fault, 2 usage or file error).
int runCalculator(const std::vector<std::string>& args, int outFd, std::ostream& err);

} // namespace kelvane::cli
