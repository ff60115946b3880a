// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator on a window table with one result row and one language more
// than the shipped one: its text, JSON and help follow the table with no
// change in the calculator's code.
#include "app/calccli.h"

#include "tests/app/jsonreader.h"
#include "tests/app/textwords.h"
#include "tests/support/changedtable.h"
#include "tests/support/tempfolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace kelvane {
namespace {

using ::testing::HasSubstr;

struct CalcRun {
    int status;
    std::string out, err;
};

CalcRun calculate(const std::vector<std::string>& args, const WindowTable& table) {
    testing::TempFolder dir;
    const std::string path = dir.file("out");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::ostringstream err;
    const int status = cli::runCalculator(args, fd, err, table);
    return {status, testing::readBytes(path), err.str()};
}

TEST(ChangedTable, TheNewRowIsPrintedUnderTheGridWithItsBox) {
    const CalcRun run = calculate({}, testing::changedTable());
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) {
        rows.push_back(line);
    }
    ASSERT_EQ(rows.size(), 1 + testing::changedTable().grid().size());
    EXPECT_EQ(testing::wordsOf(rows.back()), (std::vector<std::string>{"check", "row:", "558.7"}));
    EXPECT_EQ(
        testing::wordsOf(rows[rows.size() - 2]),
        (std::vector<std::string>{"centre", "of", "gravity", "by", "stab.:", "8", "%:", "89.5"}));
    // The new row's figure stands in the total column, right-aligned with the others.
    EXPECT_EQ(rows.back().size(), rows[rows.size() - 2].size());
}

TEST(ChangedTable, TheThirdLanguageIsALangCode) {
    const CalcRun french = calculate({"--lang=fr"}, testing::changedTable());
    ASSERT_EQ(french.status, 0) << french.err;
    EXPECT_THAT(french.out, HasSubstr("aile :"));
    EXPECT_THAT(french.out, HasSubstr("ligne de contrôle :"));
    EXPECT_THAT(french.out, HasSubstr("centre de gravité à stab. :"));
    const CalcRun help = calculate({"--help"}, testing::changedTable());
    EXPECT_THAT(help.out, HasSubstr("[--lang en|de|fr]"));
    EXPECT_THAT(help.out, HasSubstr("en, de or fr"));

    // The shipped table has no French.
    const CalcRun shipped = calculate({"--lang=fr"}, shippedTable());
    EXPECT_EQ(shipped.status, 2);
    EXPECT_THAT(shipped.err, HasSubstr("--lang takes en or de, got 'fr'"));
}

TEST(ChangedTable, JsonNamesTheNewBoxBesideTheOthers) {
    const CalcRun run = calculate({"--json"}, testing::changedTable());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::optional<testing::JsonValue> json = testing::JsonReader::read(run.out);
    ASSERT_TRUE(json) << run.out;
    const testing::JsonValue& labels = (*json)["labels"];
    EXPECT_EQ(labels["Lab_Check"].text, "558.7");
    EXPECT_EQ(labels["Lab_Rhe"].text, "558.7");
    EXPECT_EQ(labels.keys.size(), resultLabelCount + 1);
}

} // namespace
} // namespace kelvane
