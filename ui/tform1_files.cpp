// SPDX-License-Identifier: GPL-3.0-or-later
// The file commands of the main window: Load, Save and Save as.
#include "ui/tform1.h"

void TForm1::Load1Click(QObject* /*sender*/) {
    model_.load();
}

void TForm1::Save1Click(QObject* /*sender*/) {
    model_.save();
}

void TForm1::Saveas1Click(QObject* /*sender*/) {
    model_.saveAs();
}
