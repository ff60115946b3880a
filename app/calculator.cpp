// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/calculator.h"

#include "files/commands.h"
#include "files/paramfile.h"
#include "preview/planform.h"

#include <algorithm>

namespace kelvane::cli {

// Stands in for the window in memory: `model_` runs the commands and calls back here to read field
// texts, write labels and open files. Construction goes through restore(), which also readies
// `labelAt_`. `labels` and `labelAt_` describe the same labels and must change together.
Calculator::Calculator() {
    restore(startState());
}

WindowState Calculator::startState() {
    WindowState state;
    std::copy(startTexts.begin(), startTexts.end(), state.fields.begin());
    return state;
}

void Calculator::restore(const WindowState& state) {
    fields = state.fields;
    parameters = state.parameters;
    result = state.result;
    clearLabels();
    error.reset();
    model_.recalcEnabled = false;
    model_.currentFileName.clear();
}

void Calculator::clearLabels() {
    labels.clear();
    // The member's own initializer leaves zeros, which would point every label at `labels[0]`, so
    // -1 has to be in place before the first write or lookup.
    labelAt_.fill(-1);
}

void Calculator::recalculate(Canvas& canvas) {
    clearLabels();
    error.reset();
    // RechnenClick's two steps; the drawing needs the results of a run
    // without a fault.
    model_.guarded([&] {
        model_.calculate();
        drawPlanform(canvas, parameters, result.cgPosition2, result.cgPosition1);
    });
}

void Calculator::load(const std::string& name) {
    dialog_.name = name;
    // Cleared first, or a failure kept from an earlier load would be thrown again by this one.
    openFailure_ = nullptr;
    model_.load();
    if (openFailure_) {
        std::rethrow_exception(openFailure_);
    }
}

void Calculator::save(const std::string& name) {
    dialog_.name = name;
    model_.currentFileName = name;
    model_.save();
}

std::string Calculator::savedBytes() {
    return formatParameterFile(
        savedParameters([this](Parameter parameter) { return fieldText(parameter); }));
}

std::string Calculator::fieldText(Parameter parameter) {
    return fields.at(fileIndex(parameter));
}

void Calculator::setFieldText(Parameter parameter, const std::string& text) {
    fields.at(fileIndex(parameter)) = text;
}

void Calculator::setLabelText(ResultLabel label, const std::string& text) {
    // A first write appends and remembers the index; a repeated one replaces the text in place. A
    // label written third keeps index 2 and its place in the order.
    int& at = labelAt_.at(writeIndex(label));
    if (at >= 0) {
        labels[static_cast<std::size_t>(at)].second = text;
        return;
    }
    at = static_cast<int>(labels.size());
    labels.emplace_back(label, text);
}

InputFile Calculator::openForLoad(const std::string& name) {
    try {
        return name == "-" ? InputFile::standardInput() : InputFile::open(name);
    } catch (const FileError&) {
        // The window passes over such a file; a script must hear of it.
        openFailure_ = std::current_exception();
        throw;
    }
}

const std::string* Calculator::label(ResultLabel label) const {
    const int at = labelAt_.at(writeIndex(label));
    // The pointer leads into `labels`, so it holds only until a label is appended or the labels
    // are cleared.
    return at < 0 ? nullptr : &labels[static_cast<std::size_t>(at)].second;
}

} // namespace kelvane::cli
