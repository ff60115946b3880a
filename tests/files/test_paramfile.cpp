// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter file's bytes: what Save writes and how Load reads them.
#include "files/paramfile.h"

#include "calc/fparith.h"
#include "calc/numbers.h"
#include "files/fileio.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <fstream>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

namespace kelvane {
namespace {

using testing::startFileBytes;

using Values = std::array<double, parameterCount>;

ParameterSet setOf(const Values& values) {
    ParameterSet set;
    for (const Parameter id : allParameters) {
        parameterAt(set, id) = values[fileIndex(id)];
    }
    return set;
}

Values valuesOf(const ParameterSet& set) {
    Values values{};
    for (const Parameter id : allParameters) {
        values[fileIndex(id)] = parameterAt(set, id);
    }
    return values;
}

// What Load makes of a file's bytes.
ParameterSet loaded(std::string_view bytes) {
    ParameterFileReader reader;
    reader.feed(bytes);
    return reader.values();
}

// ---------------------------------------------------------------------------
// Writing

TEST(ParameterFileFormat, StartValuesGiveTheNinetyByteFile) {
    const ParameterSet start =
        setOf({1300, 0, 220, 210, 0, -30, 0, 415, 50, 160, 110, 40, 20, 30, 360});
    const std::string bytes = formatParameterFile(start);
    EXPECT_EQ(bytes.size(), 90u);
    EXPECT_EQ(bytes, startFileBytes);
}

struct RoundingCase {
    double value;
    const char* line;
};

void PrintTo(const RoundingCase& c, std::ostream* out) {
    *out << c.value;
}

class ParameterFileRounding : public ::testing::TestWithParam<RoundingCase> {};

// Each value is written in every one of the 15 places, so the line order
// and the line ends are checked along with the rounding.
TEST_P(ParameterFileRounding, WholeNumberRightAlignedInFourCharacters) {
    const RoundingCase& c = GetParam();
    for (const Parameter id : allParameters) {
        const std::size_t place = fileIndex(id);
        ParameterSet set;
        parameterAt(set, id) = c.value;
        const std::string bytes = formatParameterFile(set);
        std::string expected;
        for (std::size_t i = 0; i < parameterCount; ++i) {
            expected += std::string(i == place ? c.line : "   0") + "\r\n";
        }
        EXPECT_EQ(bytes, expected) << "value " << c.value << " in place " << place;
    }
}

INSTANTIATE_TEST_SUITE_P(HalvesAwayFromZero, ParameterFileRounding,
                         ::testing::Values(RoundingCase{12.5, "  13"}, RoundingCase{2.5, "   3"},
                                           RoundingCase{-2.5, "  -3"}, RoundingCase{0.4, "   0"},
                                           RoundingCase{-0.4, "  -0"}, RoundingCase{0.5, "   1"},
                                           RoundingCase{-0.0, "  -0"},
                                           RoundingCase{12345, "12345"}));

TEST(ParameterFileFormat, SavedFileReadsBackToTheSameValuesAndLines) {
    // Whole numbers, as a Load followed by its recalculation leaves them, plus
    // a value large enough for the scientific form.
    const Values values = {1480, 105,   262,       -248, 0,    12,   -7, 0,
                           1,    99999, 123456789, -5,   4000, 1e37, 2};
    const std::string bytes = formatParameterFile(setOf(values));
    // The saved lines, each ended by CR LF.
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = bytes.find("\r\n", at)) != std::string::npos;
         at = end + 2) {
        lines.push_back(bytes.substr(at, end - at));
    }
    ASSERT_EQ(lines.size(), parameterCount);
    EXPECT_EQ(lines[13], " 1.0E+0037");
    EXPECT_EQ(valuesOf(loaded(bytes)), values);
    // The fields after a Load show exactly the file's lines.
    for (std::size_t i = 0; i < parameterCount; ++i) {
        EXPECT_EQ(parameterText(values[i]), lines[i]) << parameterNames[i];
    }
    EXPECT_EQ(formatParameterFile(loaded(bytes)), bytes);
}

// ---------------------------------------------------------------------------
// Reading

struct ReadingCase {
    const char* name;
    std::string bytes;
    Values values;
};

std::string numberedLines(int count, std::string_view end) {
    std::string bytes;
    for (int i = 1; i <= count; ++i) {
        bytes += std::to_string(i) + std::string(end);
    }
    return bytes;
}

const Values firstFifteen = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

const std::vector<ReadingCase> readingCases = {
    {"ThreeLines", "1300\r\n   0\r\n 220\r\n", {1300, 0, 220}},
    {"EmptyFile", "", {}},
    {"TwentyLines", numberedLines(20, "\r\n"), firstFifteen},
    {"FifteenLinesWithoutLastLineEnd", numberedLines(14, "\r\n") + "15", firstFifteen},
    {"CrOnly", numberedLines(15, "\r"), firstFifteen},
    {"LfOnly", numberedLines(15, "\n"), firstFifteen},
    {"MixedLineEnds",
     "1\r\n2\n3\r4\r\n5\n\n7\r\r9\r\r\n11\n\r13",
     {1, 2, 3, 4, 5, 0, 7, 0, 9, 0, 11, 0, 13}},
    {"EndOfFileByteAfterTenthLine",
     numberedLines(10, "\r\n") + "\x1a" + numberedLines(5, "\r\n"),
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    {"EndOfFileByteInsideALine",
     "12\x1a"
     "34\r\n5\r\n",
     {12}},
    {"DecimalComma", "  12,5\r\n", {12}},
    {"Letters", "abc\r\n7\r\n", {0, 7}},
    {"FractionKeptUntilTheFieldsRoundIt", "  12.7\r\n", {12.7}},
    {"TabIsNotSkipped", "\t5\r\n5\r\n", {0, 5}},
    {"NulByteInsideALine",
     std::string("4\0"
                 "2\r\n3\r\n",
                 6),
     {4, 3}},
    {"VeryLongLine",
     std::string(1'000'000, ' ') + std::string(1'000'000, '0') + "42\r\n7\r\n",
     {42, 7}},
};

void PrintTo(const ReadingCase& c, std::ostream* out) {
    *out << c.name;
}

class ParameterFileReading : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(ParameterFileReading, AllAtOnce) {
    EXPECT_EQ(valuesOf(loaded(GetParam().bytes)), GetParam().values);
}

// A chunk boundary may fall anywhere, also between the CR and the LF of one line end.
TEST_P(ParameterFileReading, InChunks) {
    const std::string& bytes = GetParam().bytes;
    for (std::size_t chunk : {1u, 2u, 3u, 7u}) {
        ParameterFileReader reader;
        for (std::size_t at = 0; at < bytes.size(); at += chunk) {
            if (!reader.feed(std::string_view(bytes).substr(at, chunk))) {
                break;
            }
        }
        EXPECT_EQ(valuesOf(reader.values()), GetParam().values) << "chunks of " << chunk;
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, ParameterFileReading, ::testing::ValuesIn(readingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParameterFileReading, LineBeyondTheDoubleRangeOverflows) {
    const std::string bytes = numberedLines(4, "\r\n") + "1e400\r\n";
    try {
        loaded(bytes);
        FAIL() << "no fault";
    } catch (const ArithmeticFault& fault) {
        EXPECT_EQ(fault.kind(), FaultKind::Overflow);
        EXPECT_STREQ(fault.what(), "Gleitkommaüberlauf");
    }
}

TEST(ParameterFileReading, ReaderReportsWhenNothingMoreMatters) {
    ParameterFileReader afterFifteen;
    EXPECT_TRUE(afterFifteen.feed(numberedLines(14, "\r\n")));
    EXPECT_FALSE(afterFifteen.feed("15\r"));
    ParameterFileReader atEndOfFileByte;
    EXPECT_FALSE(atEndOfFileByte.feed("1\r\n\x1a"));
}

// ---------------------------------------------------------------------------
// Reading a file

TEST(ParameterFileInput, ReadsAFileFromDisk) {
    testing::TempFolder folder;
    testing::writeBytes(folder.file("start.dat"), startFileBytes);
    EXPECT_EQ(valuesOf(readParameterFile(folder.file("start.dat"))),
              (Values{1300, 0, 220, 210, 0, -30, 0, 415, 50, 160, 110, 40, 20, 30, 360}));
}

// The rest of a file is never read: a pipe whose writer stays open would block
// a reader that went on after the 15th line or the byte 1A.
TEST(ParameterFileInput, StopsReadingAfterTheFifteenthLineOrEndOfFileByte) {
    testing::TempFolder folder;
    // Whatever follows cannot change a value. (How far a file is read: the
    // large-file tests.)
    for (const std::string& bytes : {numberedLines(15, "\r\n"), numberedLines(15, "\r"),
                                     numberedLines(3, "\n") + "\x1a" + "99"}) {
        testing::writeBytes(folder.file("long.dat"), bytes + "99\r\n");
        const ParameterSet values = readParameterFile(folder.file("long.dat"));
        EXPECT_EQ(values.B, 1);
        EXPECT_EQ(values.Li, 3);
    }
}

// A line of any length costs kilobytes: its number is taken as the bytes
// stream by.
TEST(ParameterFileInput, AHugeLineLoadsInBoundedMemory) {
    testing::TempFolder folder;
    const std::string path = folder.file("huge.dat");
    const std::string block(1 << 20, '0');
    {
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < 64; ++i) {
            out << block;
        }
        out << "100\r\n 220\r\n";
    }
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    const ParameterSet values = readParameterFile(path);
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    EXPECT_EQ(values.B, 100);
    EXPECT_EQ(values.Sa, 220);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 8 * 1024) << "kilobytes";
}

} // namespace
} // namespace kelvane
