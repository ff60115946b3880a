// SPDX-License-Identifier: GPL-3.0-or-later
// OpenDialog1 and SaveDialog1: the toolkit's file dialogs behind the port the
// file commands use.
#pragma once

#include "files/commands.h"

#include <optional>
#include <string>

class QWidget;

namespace kelvane {

// A modal file dialog for parameter files: one file type, "Kelvane Files
// (*.dat)"; a name without an extension gets ".dat". Each dialog proposes the
// name last chosen in it. The open dialog accepts a file that does not exist;
// the save dialog replaces an existing file without asking.
class QtFileDialog final : public FileDialogPort {
public:
    enum class Mode { Open, Save };

    QtFileDialog(QWidget* parent, Mode mode);

    std::optional<std::string> execute() override;

private:
    QWidget* parent_;
    Mode mode_;
    std::string lastChosen_;
};

} // namespace kelvane
