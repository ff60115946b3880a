// SPDX-License-Identifier: GPL-3.0-or-later
// Test entry for programs that need widgets: one QApplication per program,
// always on the offscreen platform so the suite runs without a display, and
// an error box that fails the test instead of waiting for a click.
#include "tests/support/errorrecorder.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

int main(int argc, char** argv) {
    // Qt's file dialog keeps its history in the user's configuration folder:
    // the tests get a home of their own, gone when they end.
    const QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    // Private to the user as Qt asks; otherwise Qt makes one in /tmp.
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    // One desktop-sized screen, so the main window's designed place lies on it.
    QFile screens(home.filePath("screens.json"));
    if (!screens.open(QIODevice::WriteOnly) ||
        screens.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1280,)"
                      R"( "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") <
            0) {
        return 2;
    }
    screens.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    programErrorBox() = kelvane::replaceErrorBox(std::make_unique<FailingErrorBox>());
    return RUN_ALL_TESTS();
}
