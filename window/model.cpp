// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/model.h"

#include "calc/fparith.h"
#include "preview/planform.h"

#include <exception>

namespace kelvane {

void runGuarded(const std::function<void()>& handler,
                const std::function<void(const std::string&)>& showError) {
    try {
        handler();
    } catch (const std::exception& failure) {
        showError(errorBoxText(failure.what()));
    }
}

WindowModel::WindowModel(WindowPort& port) : port_(port), preview_(previewWidth, previewHeight) {}

void WindowModel::guarded(const std::function<void()>& handler) {
    runGuarded(handler, [this](const std::string& text) { port_.showError(text); });
}

void WindowModel::rechnenClick() {
    if (!recalcEnabled) {
        return;
    }
    calculate();
    draw();
}

void WindowModel::calculate() {
    calculateBalance(*this, parameters, balance);
}

void WindowModel::draw() {
    // A fault leaves what was drawn so far, and that is shown too.
    try {
        drawPlanform(preview_, parameters, balance.cgPosition2, balance.cgPosition1);
    } catch (...) {
        port_.presentPreview(preview_);
        throw;
    }
    port_.presentPreview(preview_);
}

void WindowModel::start() {
    // Only the first run names the file: coming back from the About window
    // must not make the next Save write somewhere else.
    if (!started_) {
        started_ = true;
        currentFileName = std::string(noFileName);
        port_.showFileName(currentFileName);
    }
    recalcEnabled = true;
    rechnenClick();
}

void WindowModel::load() {
    loadCommand(*this);
}

void WindowModel::save() {
    saveCommand(*this);
}

void WindowModel::saveAs() {
    saveAsCommand(*this);
}

void WindowModel::recalculate() {
    // Load's closing recalculation is RechnenClick's event: a fault goes to
    // the error box and ends only that.
    guarded([this] { rechnenClick(); });
}

} // namespace kelvane
