// SPDX-License-Identifier: GPL-3.0-or-later
// The file dialogs' filter and default extension.
#include "files/filefilter.h"

#include <gtest/gtest.h>

namespace kelvane {
namespace {

TEST(FileFilter, LabelBeforeTheBarPatternAfterIt) {
    const FileFilter filter = splitFileFilter(parameterFileFilter);
    EXPECT_EQ(filter.label, "Kelvane Files (*.dat)");
    EXPECT_EQ(filter.pattern, "*.dat");
    EXPECT_EQ(parameterFilePattern, "*.dat");
    EXPECT_EQ(parameterFileExtension, "dat");
    // The label already names its pattern, so the dialog shows it unchanged.
    EXPECT_EQ(dialogNameFilter(filter), "Kelvane Files (*.dat)");
    EXPECT_EQ(dialogNameFilter(splitFileFilter("Text|*.txt")), "Text (*.txt)");
    EXPECT_EQ(dialogNameFilter(splitFileFilter("Data (*.dat)|*.txt")), "Data (*.dat) (*.txt)");
}

struct ExtensionCase {
    const char* chosen;
    const char* result;
};

void PrintTo(const ExtensionCase& c, std::ostream* out) {
    *out << c.chosen;
}

class DefaultExtension : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(DefaultExtension, AddedOnlyToANameWithoutOne) {
    EXPECT_EQ(withDefaultExtension(GetParam().chosen, parameterFileExtension), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DefaultExtension,
    ::testing::Values(ExtensionCase{"/home/pilot/glider", "/home/pilot/glider.dat"},
                      ExtensionCase{"/home/pilot/glider.dat", "/home/pilot/glider.dat"},
                      ExtensionCase{"/home/pilot/glider.txt", "/home/pilot/glider.txt"},
                      ExtensionCase{"/home/pilot/glider.v2.bak", "/home/pilot/glider.v2.bak"},
                      // A full stop in a folder's name is no extension of the file.
                      ExtensionCase{"/home/pilot/models.2024/glider",
                                    "/home/pilot/models.2024/glider.dat"},
                      ExtensionCase{"glider", "glider.dat"}));

} // namespace
} // namespace kelvane
