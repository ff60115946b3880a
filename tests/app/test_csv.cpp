// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV cells as kelvane-calc writes them, and what the reader makes of a
// byte order mark however its bytes arrive.
#include "app/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kelvane::cli {
namespace {

// Each pair holds the bare text and the cell expected for it. A quote inside is doubled and the
// whole cell wrapped, so say "hi" becomes "say ""hi""" in the file. A blank, an empty text or a
// UTF-8 letter alone asks for no quotes.
TEST(CsvCell, QuotedOnlyWhereACommaQuoteOrLineEndNeedsIt) {
    const std::pair<std::string, std::string> cases[] = {
        {"28.0", "28.0"},
        {"", ""},
        {"a b", "a b"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"lf\n", "\"lf\n\""},
        {"Gleitkommaüberlauf.", "Gleitkommaüberlauf."},
    };
    for (const auto& [text, cell] : cases) {
        // The line starts non-empty to show that the cell is appended behind what is there, with
        // no separator added by the call.
        std::string line = "x,";
        appendCsvCell(line, text);
        EXPECT_EQ(line, "x," + cell) << text;
    }
}

class Collected : public CsvHandler {
public:
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> faults;

    void record(const std::vector<CsvCell>& cells, CsvPosition) override {
        std::vector<std::string>& texts = records.emplace_back();
        for (const CsvCell& cell : cells) {
            texts.push_back(cell.text);
        }
    }
    // Keeps a fault as line:column and its message, so one string comparison covers both place and
    // wording.
    void fault(CsvPosition at, const std::string& message) override {
        faults.push_back(std::to_string(at.line) + ":" + std::to_string(at.column) + " " + message);
    }
};

// Only a whole mark at the very start is skipped; bytes that only begin like
// one are the first cell's, in one chunk or byte by byte.
TEST(CsvReader, SkipsAByteOrderMarkOnlyWholeAndAtTheStart) {
    // The literals are split before the B because B is a hex digit: written together, \xBFB would
    // be read as one escape.
    const std::pair<std::string, std::string> cases[] = {
        {"\xEF\xBB\xBF"
         "B\n",
         "B"},
        {"\xEF\xBB"
         "B\n",
         "\xEF\xBB"
         "B"},
        {"\xEF\n", "\xEF"},
        {"\xEF\xBB", "\xEF\xBB"},
        {"B\xEF\xBB\xBF\n", "B\xEF\xBB\xBF"},
    };
    for (const auto& [bytes, first] : cases) {
        for (const bool byteByByte : {false, true}) {
            Collected collected;
            CsvReader reader(collected, 64, 8);
            if (byteByByte) {
                for (const char c : bytes) {
                    reader.feed(std::string(1, c));
                }
            } else {
                reader.feed(bytes);
            }
            // The fourth case has no line end, so only finish() tells the reader that its record
            // is complete.
            reader.finish();
            ASSERT_EQ(collected.records.size(), 1U) << bytes;
            EXPECT_EQ(collected.records[0], std::vector<std::string>{first}) << bytes;
            EXPECT_TRUE(collected.faults.empty());
        }
    }
}

TEST(CsvReader, KeepsNoMoreThanItsLimitsAndReadsOn) {
    Collected collected;
    CsvReader reader(collected, 4, 2);
    reader.feed("abcd,e\nabcde,f\na,b,c\n\"x\n");
    reader.finish();
    EXPECT_EQ(collected.records, (std::vector<std::vector<std::string>>{{"abcd", "e"}}));
    EXPECT_EQ(collected.faults,
              (std::vector<std::string>{"2:1 a cell longer than 4 bytes",
                                        "3:5 more than 2 cells in a row",
                                        "4:1 the quote opened here is never closed"}));
}

} // namespace
} // namespace kelvane::cli
