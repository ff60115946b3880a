// SPDX-License-Identifier: GPL-3.0-or-later
// The program: the main window, the hidden About window and the event loop.
#include "ui/program.h"
#include "ui/tform1.h"

#include <QApplication>

int main(int argc, char** argv) {
    kelvane::prepareApplication();
    QApplication app(argc, argv);
    // The installed desktop entry's name, so that a launcher links the window
    // to its entry: Wayland's app id. On X11 the entry's StartupWMClass names
    // the window's class, "kelvane" after the program file.
    QGuiApplication::setDesktopFileName(QStringLiteral(KELVANE_DESKTOP_ID));
    const kelvane::ProgramWindows windows;
    Form1->show();
    return QApplication::exec();
}
