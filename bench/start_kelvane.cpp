// SPDX-License-Identifier: GPL-3.0-or-later
// The program as app/main.cpp starts it, ending after the main window's first
// paint.
#include "bench/firstpaint.h"
#include "ui/program.h"
#include "ui/tform1.h"

#include <QApplication>

int main(int argc, char** argv) {
    kelvane::prepareApplication();
    QApplication app(argc, argv);
    const kelvane::ProgramWindows windows;
    new kelvane::bench::QuitAfterFirstPaint(Form1);
    Form1->show();
    return QApplication::exec();
}
