// SPDX-License-Identifier: GPL-3.0-or-later
// The program: the main window, the hidden About window and the event loop.
#include "ui/program.h"
#include "ui/tform1.h"

#include <QApplication>

int main(int argc, char** argv) {
    kelvane::prepareApplication();
    QApplication app(argc, argv);
    const kelvane::ProgramWindows windows;
    Form1->show();
    return QApplication::exec();
}
