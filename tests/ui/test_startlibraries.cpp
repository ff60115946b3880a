// SPDX-License-Identifier: GPL-3.0-or-later
// Printing costs nothing at start: the program links neither Qt's print
// support nor the print system's library, and building and showing the
// windows maps none of them. They come in with the print module at the first
// print, and the print works.
#include "tests/support/cupsserver.h"
#include "tests/support/errorrecorder.h"
#include "ui/program.h"
#include "ui/tform1.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using kelvane::testing::CupsServer;

// What the dynamic loader would load for `program`, as ldd shows it.
std::string loadedLibraries(const std::string& program) {
    const std::string command = "LD_TRACE_LOADED_OBJECTS=1 '" + program + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {};
    }
    std::string listing;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        listing.append(buffer, n);
    }
    ::pclose(pipe);
    return listing;
}

// The files mapped into this process.
std::string mappedFiles() {
    std::ifstream maps("/proc/self/maps");
    std::string all;
    for (std::string line; std::getline(maps, line);) {
        if (const std::size_t slash = line.find('/'); slash != std::string::npos) {
            all += line.substr(slash) + '\n';
        }
    }
    return all;
}

// The libraries of printing, any one of which a start must not load.
const char* const printingLibraries[] = {"libcups", "libQt6PrintSupport", "kelvane-print"};

// The first of them in `files`, or nullptr.
const char* printingLibraryIn(const std::string& files) {
    for (const char* library : printingLibraries) {
        if (files.find(library) != std::string::npos) {
            return library;
        }
    }
    return nullptr;
}

TEST(StartLibraries, TheProgramNeedsNoPrintingLibrary) {
    const std::string libraries = loadedLibraries(KELVANE_PROGRAM);
    ASSERT_NE(libraries.find("libQt6Widgets"), std::string::npos) << libraries;
    EXPECT_EQ(printingLibraryIn(libraries), nullptr) << libraries;
}

// Accepts the print dialog as soon as it shows, as the user would.
void confirmTheNextDialog() {
    auto* timer = new QTimer(QApplication::instance());
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible()) {
                dialog->accept();
                timer->deleteLater();
                return;
            }
        }
    });
    timer->start(10);
}

// The last test of its program: once it has printed, the print module and
// all it brings stay mapped.
TEST(StartLibraries, TheShownWindowsMapNothingOfPrintingUntilThePrint) {
    ASSERT_EQ(printingLibraryIn(mappedFiles()), nullptr) << "mapped before the windows were built";
    const kelvane::ProgramWindows windows;
    Form1->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
    QApplication::processEvents();
    const std::string shown = mappedFiles();
    ASSERT_NE(shown.find("libQt6Widgets"), std::string::npos) << shown;
    EXPECT_EQ(printingLibraryIn(shown), nullptr) << shown;

    // File > Print on the default printer, confirmed in the system's dialog.
    CupsServer server;
    server.addQueue("modelshop");
    server.tool({"/usr/sbin/lpadmin", "-d", "modelshop"});
    const ErrorRecorder errors;
    confirmTheNextDialog();
    Form1->Print1->trigger();
    ASSERT_TRUE(errors.texts.empty()) << errors.texts[0].toStdString();
    const std::string printed = mappedFiles();
    for (const char* library : printingLibraries) {
        EXPECT_NE(printed.find(library), std::string::npos) << library << " not mapped";
    }
    const std::string page = server.jobDocument(1);
    EXPECT_EQ(page.rfind("%PDF", 0), 0U) << "not a PDF";
    EXPECT_NE(page.find("/Subtype /Image"), std::string::npos) << "no window image";
}

} // namespace
