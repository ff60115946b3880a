// SPDX-License-Identifier: GPL-3.0-or-later
// The print system costs nothing at start: the program does not link its
// library, and building and showing the windows maps none of it. It comes in
// only with the first print.
#include "ui/printing.h"
#include "ui/program.h"
#include "ui/tform1.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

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

bool holdsCups(const std::string& files) {
    return files.find("libcups") != std::string::npos;
}

TEST(StartLibraries, TheProgramNeedsNoPrintSystemLibrary) {
    const std::string libraries = loadedLibraries(KELVANE_PROGRAM);
    ASSERT_NE(libraries.find("libQt6Widgets"), std::string::npos) << libraries;
    EXPECT_FALSE(holdsCups(libraries)) << libraries;
}

// The last test of its program: once it has asked for a printer, the print
// system's library stays mapped.
TEST(StartLibraries, TheShownWindowsMapNothingOfThePrintSystemUntilPrinting) {
    ASSERT_FALSE(holdsCups(mappedFiles())) << "mapped before the windows were built";
    const kelvane::ProgramWindows windows;
    Form1->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
    QApplication::processEvents();
    const std::string shown = mappedFiles();
    ASSERT_NE(shown.find("libQt6Widgets"), std::string::npos) << shown;
    EXPECT_FALSE(holdsCups(shown)) << shown;

    // File > Print first asks for the default printer, through the print system.
    kelvane::QtPrintDialog(Form1).hasDefaultPrinter();
    EXPECT_TRUE(holdsCups(mappedFiles()));
}

} // namespace
