// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window finds its print module (beside the program, or at its
// installed place, and nowhere else), and File > Print without it.
#include "ui/printing.h"

#include "tests/support/errorrecorder.h"
#include "tests/support/tempfolder.h"
#include "ui/tform1.h"

#include <QAction>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;
using kelvane::testing::TempFolder;

enum class Place { None, BesideTheProgram, Installed, CurrentFolder };

struct Layout {
    const char* name;
    Place module;
    bool moduleIsALibrary;
    bool programFolderAbsolute;
    bool found;
};

void PrintTo(const Layout& layout, std::ostream* out) {
    *out << layout.name;
}

class PrintModulePlace : public ::testing::TestWithParam<Layout> {};

// The test's folder holds the program's folder "bin"; the test runs in the
// test's folder, so a relative path would find a module there.
TEST_P(PrintModulePlace, IsBesideTheProgramOrInstalledOnly) {
    const Layout& layout = GetParam();
    const TempFolder folder;
    const fs::path program = folder.path() / "bin";
    fs::create_directories(program);
    const fs::path name = fs::path(KELVANE_PRINT_MODULE).filename();
    fs::path module;
    switch (layout.module) {
    case Place::None:
        break;
    case Place::BesideTheProgram:
        module = program / name;
        break;
    case Place::Installed:
        module = program / KELVANE_PRINT_MODULE_FOLDER / name;
        break;
    case Place::CurrentFolder:
        module = folder.path() / name;
        break;
    }
    if (!module.empty()) {
        fs::create_directories(module.parent_path());
        if (layout.moduleIsALibrary) {
            fs::copy_file(KELVANE_PRINT_MODULE, module);
        } else {
            kelvane::testing::writeBytes(module.string(), "not a library\n");
        }
    }
    const fs::path before = fs::current_path();
    fs::current_path(folder.path());
    const kelvane::PrintSupport* support =
        kelvane::openPrintModule(layout.programFolderAbsolute ? program : fs::path("bin"));
    fs::current_path(before);
    ASSERT_EQ(support != nullptr, layout.found);
    if (support != nullptr) {
        EXPECT_NE(support->systemDialog(nullptr), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PrintModulePlace,
    ::testing::Values(Layout{"BesideTheProgram", Place::BesideTheProgram, true, true, true},
                      Layout{"Installed", Place::Installed, true, true, true},
                      Layout{"Missing", Place::None, true, true, false},
                      Layout{"OnlyInTheCurrentFolder", Place::CurrentFolder, true, true, false},
                      Layout{"ProgramFolderNotAbsolute", Place::BesideTheProgram, true, false,
                             false},
                      Layout{"NotALibrary", Place::BesideTheProgram, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Without its module the program has no print system: File > Print reports
// no default printer.
TEST(PrintModule, WithoutItPrintingFindsNoDefaultPrinter) {
    const TempFolder empty;
    const ErrorRecorder errors;
    TForm1 form;
    form.PrintDialog = std::make_unique<kelvane::QtPrintDialog>(
        &form, [&empty] { return kelvane::openPrintModule(empty.path()); });
    form.show();
    form.Print1->trigger();
    ASSERT_EQ(errors.texts.size(), 1U);
    EXPECT_EQ(errors.texts[0], QString::fromUtf8("Zur Zeit ist kein Standard-Drucker gewählt."));
}

} // namespace
