// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/program.h"

#include "ui/activation.h"
#include "ui/errorbox.h"
#include "ui/tform1.h"
#include "ui/tform2.h"

#include <QApplication>

namespace kelvane {

// Builds the two windows and the tracker that restarts the main one, publishes the windows through
// the globals Form1 and Form2, and takes everything down in reverse order.
void prepareApplication() {
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

ProgramWindows::ProgramWindows() {
    QApplication::setFont(windowFont());
    mainWindow_.reset(Form1 = new TForm1);
    aboutWindow_.reset(Form2 = new TForm2);
    activation_ = std::make_unique<ActivationTracker>(Form1, Form2);
    // Form1 as context ends the connection with the window; the lambda reads the global when it
    // runs.
    QObject::connect(activation_.get(), &ActivationTracker::mainWindowActivated, Form1,
                     [] { guarded([] { Form1->start(Form1); }); });
}

ProgramWindows::~ProgramWindows() {
    // The tracker was given both windows, so it goes before them.
    activation_.reset();
    aboutWindow_.reset();
    mainWindow_.reset();
    Form2 = nullptr;
    Form1 = nullptr;
}

} // namespace kelvane
