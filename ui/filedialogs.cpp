// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/filedialogs.h"

#include "files/filefilter.h"

#include <QFile>
#include <QFileDialog>

namespace kelvane {

// Builds a fresh dialog for each execute() and keeps just the mode, the parent and the last chosen
// name between runs. A cancelled dialog returns nullopt and leaves that name alone.
QtFileDialog::QtFileDialog(QWidget* parent, Mode mode) : parent_(parent), mode_(mode) {}

std::optional<std::string> QtFileDialog::execute() {
    QFileDialog dialog(parent_);
    // AnyFile: the open dialog also takes the name of a file that does not exist.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (mode_ == Mode::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    dialog.setNameFilter(
        QString::fromStdString(dialogNameFilter(splitFileFilter(parameterFileFilter))));
    if (!lastChosen_.empty()) {
        dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(lastChosen_)));
    }

    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    // The name is kept as encoded bytes with its extension already added, so the caller's result
    // and the next proposal agree. decodeName above reverses the encoding.
    lastChosen_ = withDefaultExtension(QFile::encodeName(chosen.front()).toStdString(),
                                       parameterFileExtension);
    return lastChosen_;
}

} // namespace kelvane
