// SPDX-License-Identifier: GPL-3.0-or-later
// The window without a screen: its field texts, its state (the parameter
// set, the last result) and the labels as the recalculation wrote them. Every
// run takes the window's whole path, the recalculation and the drawing of
// the preview, so that a design gives the window's answer and fault.
#pragma once

#include "calc/balance.h"
#include "calc/parameters.h"
#include "graphics/canvas.h"
#include "window/model.h"

#include <array>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvane::cli {

// A canvas that keeps no pixels: the drawing's arithmetic and faults without
// the painting, for a run that writes no picture.
class DiscardingCanvas : public Canvas {
public:
    void setBrushColor(Rgb) override {}
    void rectangle(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void setPenColor(Rgb) override {}
    void moveTo(std::int32_t, std::int32_t) override {}
    void lineTo(std::int32_t, std::int32_t) override {}
};

// What a design's window holds before its recalculation: the field texts
// and what a Load left in the parameter set and the result.
struct WindowState {
    std::array<std::string, parameterCount> fields;
    ParameterSet parameters;
    BalanceResult result;
};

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

    // The window as it starts, before its first recalculation.
    static WindowState startState();
    WindowState state() const { return {fields, parameters, result}; }
    // A fresh window in `state`: no labels, no fault, no current file.
    void restore(const WindowState& state);

    // Load through the window's Load command, its open dialog answering
    // `name` ("-" reads standard input): the parameter set gets the file's
    // values and each field the value as a whole number four wide, then the
    // command's own recalculation runs as the window's does. Unlike the
    // window, a file that cannot be opened throws its FileError; a failed
    // read throws FileError or ArithmeticFault. Nothing changes on a failure.
    void load(const std::string& name);
    // Save through the window's Save command with `name` as the current file.
    // Throws FileError or ArithmeticFault as the window's Save does.
    void save(const std::string& name);
    // The bytes that Save writes now. Throws ArithmeticFault as Save does.
    std::string savedBytes();
    // The recalculation, then the drawing into `canvas`; a fault of either
    // is caught into `error`.
    void recalculate(Canvas& canvas);
    void recalculate() { recalculate(discarding_); }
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

    void clearLabels();

    NamedDialog dialog_;
    std::exception_ptr openFailure_;
    DiscardingCanvas discarding_;
    // Where each label stands in `labels`, or -1; a sweep looks up every label
    // of every design.
    std::array<int, resultLabelCount> labelAt_{};
};

} // namespace kelvane::cli
