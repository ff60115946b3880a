// SPDX-License-Identifier: GPL-3.0-or-later
// What the program sets up around its two windows, shared by the program
// entry and the start-up benchmark so the two cannot drift apart.
#pragma once

#include <memory>

class TForm1;
class TForm2;

namespace kelvane {

class ActivationTracker;

// Must run before the QApplication is made: whole-number scale factors keep
// the pictures and the preview sharp on any screen.
void prepareApplication();

// The application font, Form1, then Form2 (hidden), and the activation rule
// that runs `start` when the focus comes back from the About window. The
// first `start` comes with the main window's first show.
class ProgramWindows {
public:
    ProgramWindows();
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

private:
    std::unique_ptr<TForm1> mainWindow_;
    std::unique_ptr<TForm2> aboutWindow_;
    std::unique_ptr<ActivationTracker> activation_;
};

} // namespace kelvane
