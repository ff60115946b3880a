// SPDX-License-Identifier: GPL-3.0-or-later
// kelvane-calc on many designs in one run: several FILEs, a --table, the
// --sweep product; its CSV, its JSON numbers and the --margin and --cg
// figures, each design as its own run of the window gives it.
#include "tests/app/calcrun.h"
#include "tests/app/csvtable.h"
#include "tests/app/textwords.h"
#include "tests/support/tempfolder.h"
#include "tests/support/workedexample.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kelvane::testing::CsvTable;
using kelvane::testing::JsonValue;
using kelvane::testing::Outcome;
using kelvane::testing::parseJson;
using kelvane::testing::readCsv;
using kelvane::testing::runCalc;
using kelvane::testing::RunSetup;
using kelvane::testing::writeFile;
using ::testing::IsEmpty;

// The names scripts read, and the label whose figure each one is.
const std::vector<std::pair<std::string, std::string>> numberNames = {
    {"wing.area_dm2", "Lab_St"},
    {"wing.mean_chord_mm", "Lab_Lmt"},
    {"wing.aspect_ratio", "Lab_Lamt"},
    {"wing.lift_slope_per_rad", "Lab_Caalt"},
    {"wing.neutral_point_mm", "Lab_Rnpt"},
    {"tailplane.area_dm2", "Lab_Sh"},
    {"tailplane.mean_chord_mm", "Lab_Lmh"},
    {"tailplane.aspect_ratio", "Lab_Lamh"},
    {"tailplane.lift_slope_per_rad", "Lab_Caalh"},
    {"tailplane.neutral_point_mm", "Lab_Rnph"},
    {"tailplane.downwash_factor", "Lab_Emdeda"},
    {"total.area_dm2", "Lab_S"},
    {"total.lift_slope_per_rad", "Lab_Caal"},
    {"total.neutral_point_mm", "Lab_Rnp"},
    {"total.neutral_point_percent_mac", "Lab_Xnplm"},
    {"total.lever_arm_mm", "Lab_Rhe"},
    {"larger_margin.percent_mac", "Lab_Stabv"},
    {"larger_margin.cg_mm", "Lab_Rsp2"},
    {"smaller_margin.percent_mac", "Lab_Stabh"},
    {"smaller_margin.cg_mm", "Lab_Rsp1"},
};

// Drops leading blanks only, so "  72.0" gives "72.0"; a text of nothing but blanks, or an empty
// one, gives "". Labels pass through here before they are compared with CSV cells or handed back
// as option values.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first);
}

// The shortest decimal that reads back to the same double, as std::to_chars writes it.
std::string shortest(const std::string& text) {
    // The shortest form of a double takes at most 24 characters, as in -1.7976931348623157e+308,
    // so 32 are enough and the error code needs no look.
    std::array<char, 32> buffer{};
    const auto end =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::stod(text)).ptr;
    // std::to_chars writes no terminating NUL, so the string is built from the two pointers.
    // "72.0" is read as 72 and comes back as "72".
    return {buffer.data(), end};
}

// "-12.5" and the like: digits, a point between digits, a sign in front.
bool isDecimal(const std::string& text) {
    // rfind with position 0 can match only at the very start, so a minus further on is left for
    // the digit check to refuse.
    const std::size_t from = text.rfind('-', 0) == 0 ? 1 : 0;
    const std::size_t point = text.find('.');
    // An empty range is no number, which refuses "", "-", ".5" and "5.". For "-12.5" the ranges
    // are 1 to 3 and 4 to 5; in "1.2.3" the second range still holds a point and fails.
    const auto digits = [&](std::size_t begin, std::size_t end) {
        return end > begin && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(begin),
                                          text.begin() + static_cast<std::ptrdiff_t>(end),
                                          [](char c) { return c >= '0' && c <= '9'; });
    };
    return point == std::string::npos ? digits(from, text.size())
                                      : digits(from, point) && digits(point + 1, text.size());
}

// "wing.area_dm2" in a design's JSON object.
const JsonValue& named(const JsonValue& design, const std::string& name) {
    // The name is split at its first point into group and member. The caller must keep the design
    // alive as long as it uses the reference returned.
    const auto dot = name.find('.');
    return design[name.substr(0, dot)][name.substr(dot + 1)];
}

// Gives each test its own folder with three design files: one written from raw bytes, one built
// line by line, one copied from the test data. Tests compare what a run over several designs
// prints with what alone() gets for one of them.
class Designs : public ::testing::Test {
protected:
    Designs() {
        writeFile(start, std::string(kelvane::testing::startFileBytes));
        std::string lines;
        for (const std::string_view line : kelvane::testing::designLines) {
            // Every line of the design file ends in CR LF, the last one included.
            lines += std::string(line) + "\r\n";
        }
        writeFile(design, lines);
        fs::copy_file(KELVANE_TEST_DATA_DIR "/tailless.dat", tailless,
                      fs::copy_options::overwrite_existing);
    }

    // The design's labels as a run of its own shows them.
    JsonValue alone(const std::vector<std::string>& args) {
        // --json comes first and the caller's arguments follow unchanged, so they may be file
        // paths, options or both.
        std::vector<std::string> all = {"--json"};
        all.insert(all.end(), args.begin(), args.end());
        const Outcome run = runCalc(all);
        // An EXPECT, since the ASSERT macros return without a value and cannot stand in a function
        // that returns one. The output is parsed even after a failure here.
        EXPECT_EQ(run.err, "");
        return parseJson(run.out);
    }

    // The folder must be declared before the three paths: members are initialised in the order of
    // declaration, and each path asks dir for its name. The constructor's body runs after all of
    // them.
    kelvane::testing::TempFolder dir;
    const std::string start = dir.file("start.dat");
    const std::string design = dir.file("design.dat");
    const std::string tailless = dir.file("tailless.dat");
};

// A CSV row holds the inputs and every figure as the design's own run shows it.
void expectRowShows(const CsvTable& table, std::size_t row, const JsonValue& own) {
    // Figures are compared as text, so a different number of digits fails even where the value is
    // equal. Only the blanks in front of the label's text are dropped.
    for (const auto& [name, label] : numberNames) {
        EXPECT_EQ(table.cell(row, name), trimmed(own["labels"][label].text)) << name;
    }
    // Inputs are compared by value, as a cell and the design's parameter may spell the same number
    // differently. An empty cell makes std::stod throw, which fails the test.
    for (const char* field : {"B", "Li", "Bh", "Rh"}) {
        EXPECT_EQ(std::stod(table.cell(row, field)), own["parameters"][field].number) << field;
    }
    // An empty error cell is part of the check, so this helper suits only designs that compute
    // without a fault.
    EXPECT_EQ(table.cell(row, "error"), "");
}

TEST_F(Designs, CsvHasAHeaderAndOneRowPerFile) {
    const Outcome run = runCalc({"--csv", start, design});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, IsEmpty());
    const CsvTable table = readCsv(run.out);
    ASSERT_EQ(table.rows.size(), 2U);
    // The full header is the name, the 15 input fields, the 20 figures in the order of
    // numberNames, and the error: 37 columns. Reordering numberNames therefore changes what this
    // test demands of the program.
    std::vector<std::string> header = {"name", "B",   "Sa",  "Li",  "Lk",  "La",  "Vk",  "Va",
                                       "Bh",   "Sah", "Lih", "Lkh", "Lah", "Vkh", "Vah", "Rh"};
    for (const auto& [name, label] : numberNames) {
        header.push_back(name);
    }
    header.emplace_back("error");
    EXPECT_EQ(table.header, header);
    EXPECT_EQ(table.cell(0, "name"), start);
    EXPECT_EQ(table.cell(1, "name"), design);
    expectRowShows(table, 0, alone({start}));
    expectRowShows(table, 1, alone({design}));
    EXPECT_EQ(table.cell(1, "B"), "1480");
}

TEST_F(Designs, TextGivesOneBlockPerFileHeadedByItsName) {
    // The option stands between the two files here and is written as two words; the single runs
    // below use the form with an equals sign. Both must give German text for every file.
    const Outcome both = runCalc({start, "--lang", "de", design});
    ASSERT_EQ(both.status, 0) << both.err;
    const Outcome first = runCalc({"--lang=de", start});
    const Outcome second = runCalc({"--lang=de", design});
    // Each block repeats the single run's output unchanged under its heading. One extra line end
    // comes between the blocks, and nothing follows the last.
    EXPECT_EQ(both.out,
              "==> " + start + " <==\n" + first.out + "\n==> " + design + " <==\n" + second.out);
}

TEST_F(Designs, JsonIsAnArrayAndJsonLinesAnObjectPerLine) {
    const Outcome array = runCalc({"--json", start, design, tailless});
    ASSERT_EQ(array.status, 0) << array.err;
    const JsonValue json = parseJson(array.out);
    ASSERT_EQ(json.kind, JsonValue::Kind::Array);
    ASSERT_EQ(json.items.size(), 3U);

    const Outcome lines = runCalc({"--jsonl", start, design, tailless});
    ASSERT_EQ(lines.status, 0) << lines.err;
    std::istringstream in(lines.out);
    std::vector<JsonValue> objects;
    // Each line is parsed on its own, so an object spread over several lines, or a comma or
    // bracket around the objects, would not pass.
    for (std::string line; std::getline(in, line);) {
        objects.push_back(parseJson(line));
    }
    ASSERT_EQ(objects.size(), 3U);

    const std::vector<std::string> files = {start, design, tailless};
    for (std::size_t i = 0; i < files.size(); ++i) {
        const JsonValue own = alone({files[i]});
        // The list needs one element type: json is const and yields const pointers, while objects
        // is not, hence the cast. Both forms of output then go through the same checks against the
        // design's own run.
        for (const JsonValue* object :
             {&json.items[i], static_cast<const JsonValue*>(&objects[i])}) {
            EXPECT_EQ((*object)["name"].text, files[i]);
            EXPECT_EQ((*object)["labels"].keys, own["labels"].keys);
            for (const auto& [name, label] : numberNames) {
                // Comparing the number's text rather than its value also catches a changed count
                // of digits.
                EXPECT_EQ(named(*object, name).text, named(own, name).text) << name;
            }
        }
    }
}

struct StatusCase {
    const char* name;
    std::vector<std::string> files; // "missing", "fault" or a design file's name
    int status;
    // The CSV rows expected: a design that faults still has its row, a file that cannot be read
    // has none.
    std::size_t rows;
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.name;
}

// Designs already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ExitStatus : public Designs, public ::testing::WithParamInterface<StatusCase> {};

// The worst of all designs; a file that cannot be read is named, the others run.
TEST_P(ExitStatus, IsTheWorstOfAllDesigns) {
    // B empty faults as "Ungültige Gleitkommaoperation".
    writeFile(dir.file("fault"), "\r\n");
    std::vector<std::string> args = {"--csv"};
    for (const std::string& file : GetParam().files) {
        // "start" stands for the file the fixture wrote. The other names are taken as files in the
        // folder, where "fault" exists and "missing" is never created.
        args.push_back(file == "start" ? start : dir.file(file));
    }
    const Outcome run = runCalc(args);
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_EQ(readCsv(run.out).rows.size(), GetParam().rows);
    std::string expected;
    // Messages are expected in the order of the arguments, one for each bad file, even if the same
    // file is named twice. The comparison is exact, so a file that computes must print nothing
    // here.
    for (const std::string& file : GetParam().files) {
        if (file == "missing") {
            expected += "kelvane-calc: " + dir.file(file) + ": Datei nicht gefunden.\n";
        } else if (file == "fault") {
            expected += "kelvane-calc: " + dir.file(file) + ": Ungültige Gleitkommaoperation.\n";
        }
    }
    EXPECT_EQ(run.err, expected);
}

// The status is 0 when all is well, 1 for a fault in a design and 2 for a file not read. With
// "fault" and "missing" together the 2 wins, yet the faulted design keeps its row, so one row is
// left.
INSTANTIATE_TEST_SUITE_P(
    Files, ExitStatus,
    ::testing::Values(StatusCase{"AllRead", {"start", "start"}, 0, 2},
                      StatusCase{"MissingAmongThree", {"start", "missing", "start"}, 2, 2},
                      StatusCase{"AFault", {"fault", "start"}, 1, 2},
                      StatusCase{"MissingWorseThanFault", {"fault", "missing"}, 2, 1},
                      StatusCase{"NoneRead", {"missing", "missing"}, 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The end of the range counts: 300 to 400 in steps of 10 is 11 designs. With no file to name them,
// the rows are named by their number from 1.
TEST(Sweep, GivesOneDesignPerValueEachAsItsOwnRun) {
    const Outcome run = runCalc({"--sweep", "Rh=300:400:10", "--csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    const CsvTable table = readCsv(run.out);
    ASSERT_EQ(table.rows.size(), 11U);
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const std::string rh = std::to_string(300 + 10 * i);
        EXPECT_EQ(table.cell(i, "name"), std::to_string(i + 1));
        EXPECT_EQ(table.cell(i, "Rh"), rh);
    }
    const Outcome own = runCalc({"--json", "--set", "Rh=330"});
    // Row 3, counted from 0, is 300 + 3 * 10 = 330, so it must match a single run with that value
    // set.
    expectRowShows(table, 3, parseJson(own.out));
}

struct SweepCase {
    const char* name;
    std::vector<std::string> sweeps;
    std::vector<std::vector<std::string>> values; // per row, the swept columns in order
    // The swept fields, in the order in which each row of values lists them.
    std::vector<std::string> columns;
};

void PrintTo(const SweepCase& c, std::ostream* os) {
    *os << c.name;
}

class SweepValues : public ::testing::TestWithParam<SweepCase> {};

TEST_P(SweepValues, AreCountedInDecimalsLastSweepFastest) {
    std::vector<std::string> args = {"--csv"};
    for (const std::string& sweep : GetParam().sweeps) {
        args.push_back("--sweep=" + sweep);
    }
    const Outcome run = runCalc(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const CsvTable table = readCsv(run.out);
    ASSERT_EQ(table.rows.size(), GetParam().values.size());
    for (std::size_t row = 0; row < table.rows.size(); ++row) {
        // Cells are compared as text, so a value must also be written in its short decimal form:
        // 0.30000000000000004 would fail where "0.3" is wanted.
        for (std::size_t c = 0; c < GetParam().columns.size(); ++c) {
            EXPECT_EQ(table.cell(row, GetParam().columns[c]), GetParam().values[row][c])
                << "row " << row;
        }
    }
}

// Adding 0.1 three times in binary doubles gives slightly more than 0.3, which would lose the last
// row or spoil its text. From 200 in steps of 30 the next value after 230 is 260, past the end of
// 250, so it is left out and the end itself is not added. Equal start and end give one design. Two
// sweeps of two values give four rows, with Rh changing on every row and B on every second.
INSTANTIATE_TEST_SUITE_P(
    Ranges, SweepValues,
    ::testing::Values(
        SweepCase{
            "TenthsLandOnTheEnd", {"Bh=0:0.3:0.1"}, {{"0"}, {"0.1"}, {"0.2"}, {"0.3"}}, {"Bh"}},
        SweepCase{"Downwards", {"Rh=400:300:-50"}, {{"400"}, {"350"}, {"300"}}, {"Rh"}},
        SweepCase{"StepPastTheEnd", {"Li=200:250:30"}, {{"200"}, {"230"}}, {"Li"}},
        SweepCase{"OneValue", {"Vk=-2.5:-2.5:1"}, {{"-2.5"}}, {"Vk"}},
        SweepCase{"ProductLastFastest",
                  {"B=1000:1100:100", "Rh=300:400:100"},
                  {{"1000", "300"}, {"1000", "400"}, {"1100", "300"}, {"1100", "400"}},
                  {"B", "Rh"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Designs, ASweepOverAFileStartsFromTheLoadedDesign) {
    // From 0 to 415 in steps of 415 is exactly two designs: one with no tailplane span and one
    // with 415. All other fields come from the file.
    const Outcome run = runCalc({"--csv", tailless, "--sweep", "Bh=0:415:415"});
    ASSERT_EQ(run.status, 0) << run.err;
    const CsvTable table = readCsv(run.out);
    ASSERT_EQ(table.rows.size(), 2U);
    EXPECT_EQ(table.cell(0, "name"), tailless);
    EXPECT_EQ(table.cell(0, "tailplane.area_dm2"), "0.0");
    // The tailplane's fields hold the file's values as whole numbers.
    EXPECT_EQ(table.cell(1, "Lih"), "161");
    // The swept row must equal a single run that loads the same file and sets the same value, so
    // the sweep may touch no other field.
    expectRowShows(table, 1, alone({tailless, "--set", "Bh=415"}));
}

// What --csv wrote, --table reads back to the same designs.
TEST_F(Designs, ATableReadsBackTheCsvByteForByte) {
    // The runs cover numbered rows, rows named by their files, extra --margin and --cg columns,
    // and field texts that are awkward in a CSV: a comma, a leading blank and an exponent beyond a
    // double's range.
    const std::vector<std::vector<std::string>> runs = {
        {"--sweep", "Rh=300:400:10"},
        {"--sweep", "Bh=0:50:50", "--sweep", "Vk=-1.5:1.5:1.5", "--margin", "10", "--cg", "85"},
        {start, design, tailless},
        {"--set", "B=2,75e3", "--set", "Sa= 0x", "--set", "Li=1e400", "--set", "Bh=0"},
    };
    for (const std::vector<std::string>& args : runs) {
        std::vector<std::string> csv = args;
        csv.emplace_back("--csv");
        const Outcome written = runCalc(csv);
        // Status 1 is let through because a faulted design still has a row to read back. Status 2
        // would mean that an input was not read.
        ASSERT_LE(written.status, 1) << written.err;
        writeFile(dir.file("t.csv"), written.out);
        std::vector<std::string> again = {"--csv", "--table", dir.file("t.csv")};
        for (std::size_t i = 0; i < args.size(); ++i) {
            // Only --margin and --cg are given again, each with the value after it. Sweeps, set
            // values and files are left out because the table's rows already hold their result;
            // repeating them would change the designs.
            if (args[i] == "--margin" || args[i] == "--cg") {
                again.push_back(args[i]);
                again.push_back(args[i + 1]);
            }
        }
        const Outcome read = runCalc(again);
        // The second run must fault where the first did, and so end with the same status.
        EXPECT_EQ(read.status, written.status) << read.err;
        EXPECT_EQ(read.out, written.out) << ::testing::PrintToString(args);

        RunSetup piped;
        piped.stdinBytes = written.out;
        // Index 2 is the path after --csv and --table. Replaced by "-", it makes the program read
        // the same bytes from standard input, with the same output expected.
        again[2] = "-";
        EXPECT_EQ(runCalc(again, piped).out, written.out);
    }
}

TEST(Table, AnyFieldsInAnyOrderTheOthersTakeTheStartTexts) {
    RunSetup table;
    // The columns are out of the usual order and most fields are absent. The first row repeats the
    // start design's own values, so it must match a run without arguments; the second differs from
    // it only in Rh.
    table.stdinBytes = "Rh,name,B\r\n360,start,1300\r\n400,longer gap,1300\r\n";
    const Outcome run = runCalc({"--table", "-", "--csv"}, table);
    ASSERT_EQ(run.status, 0) << run.err;
    const CsvTable rows = readCsv(run.out);
    ASSERT_EQ(rows.rows.size(), 2U);
    EXPECT_EQ(rows.cell(0, "name"), "start");
    EXPECT_EQ(rows.cell(1, "name"), "longer gap");
    expectRowShows(rows, 0, parseJson(runCalc({"--json"}).out));
    expectRowShows(rows, 1, parseJson(runCalc({"--json", "--set", "Rh=400"}).out));
}

struct TableFault {
    const char* name;
    std::string bytes;
    std::vector<std::string> messages; // after "kelvane-calc: (standard input):"
    // A row without a name column is named by its number, and faulty rows are counted too, so a
    // gap in these names shows which row was refused.
    std::vector<std::string> names;    // of the designs computed
};

void PrintTo(const TableFault& c, std::ostream* os) {
    *os << c.name;
}

class TableFaults : public ::testing::TestWithParam<TableFault> {};

TEST_P(TableFaults, NameLineAndColumnAndTheOtherRowsStillRun) {
    RunSetup table;
    table.stdinBytes = GetParam().bytes;
    const Outcome run = runCalc({"--csv", "--table", "-"}, table);
    std::string expected;
    for (const std::string& message : GetParam().messages) {
        // Each message begins with its line and column, so the prefix ends in a colon with no
        // blank after it.
        expected += "kelvane-calc: (standard input):" + message + "\n";
    }
    EXPECT_EQ(run.err, expected);
    // One refused row is enough for status 2, even though the remaining rows are computed.
    EXPECT_EQ(run.status, GetParam().messages.empty() ? 0 : 2);
    const CsvTable rows = readCsv(run.out);
    ASSERT_EQ(rows.rows.size(), GetParam().names.size());
    for (std::size_t i = 0; i < rows.rows.size(); ++i) {
        EXPECT_EQ(rows.cell(i, "name"), GetParam().names[i]);
    }
}

// Columns count from 1. In "1300,360,1" the surplus cell starts at column 10; a row that is too
// short is reported just behind its end, so "1300" gives 3:5. A bad header stops the whole table,
// while a bad row costs only itself. An unclosed quote is the exception: it takes in all that
// follows, so the row with 1500 is lost and only the first design remains. In the last case empty
// lines are passed over, and the quoted name keeps its comma, its quotes and its line end.
INSTANTIATE_TEST_SUITE_P(
    Rows, TableFaults,
    ::testing::Values(
        TableFault{"UnknownColumn",
                   "B,X\n1300,1\n",
                   {"1:3: unknown column 'X' (the field names, "
                    "name and kelvane-calc's own columns)"},
                   {}},
        TableFault{"ColumnTwice", "B,Rh,B\n", {"1:6: column 'B' named twice"}, {}},
        TableFault{"NoHeader", "", {"1:1: no header line naming the columns"}, {}},
        TableFault{"TooFewAndTooManyCells",
                   "B,Rh\n1300,360\n1300\n1300,360,1\n1400,360\n",
                   {"3:5: 1 cells where the header has 2", "4:10: more than 2 cells in a row"},
                   {"1", "4"}},
        TableFault{"BadAndEmptyNumbers",
                   "name,B,Rh\na,13x0,360\nb,,360\nc,1e3,360\n",
                   {"2:3: '13x0' in column B is no number", "3:3: no number in column B"},
                   {"c"}},
        TableFault{"QuoteInsideACell",
                   "B\n13\"0\n1300\n",
                   {"2:3: a quote inside a cell that does not start with one"},
                   {"2"}},
        TableFault{"QuoteNeverClosed",
                   "B\n1300\n\"1400\n1500\n",
                   {"3:1: the quote opened here is never closed"},
                   {"1"}},
        TableFault{"TextAfterAClosingQuote",
                   "B\n\"13\"00\n1300\n",
                   {"2:5: text after the closing quote of a cell"},
                   {"2"}},
        TableFault{"ByteOrderMarkCrLfQuotesAndEmptyLines",
                   "\xEF\xBB\xBFname,B\r\n\r\n\"a, \"\"quoted\"\"\r\nname\",1300\r\n\r\n\n"
                   "b,\"1400\"\r\n",
                   {},
                   {"a, \"quoted\"\r\nname", "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A line of a gigabyte is one fault, read past in bounded memory.
TEST_F(Designs, AGigabyteCellIsOneFaultInBoundedMemory) {
    const std::string path = dir.file("huge.csv");
    {
        // The inner block closes the stream before the program runs, so that all bytes are in the
        // file by then. Binary mode keeps the offsets exact.
        std::ofstream out(path, std::ios::binary);
        out << "B\n1300\n";
        out.seekp(1LL << 30);
        out << "\n1400\n"; // the gap between reads as NUL bytes: no disk is used
    }
    const Outcome run = runCalc({"--csv", "--table", path});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "kelvane-calc: " + path + ":3:1: a cell longer than 4096 bytes\n");
    const CsvTable rows = readCsv(run.out);
    // The rows before and after the long cell both count, which shows that the reader finds the
    // next line end again.
    ASSERT_EQ(rows.rows.size(), 2U);
    EXPECT_EQ(rows.cell(1, "B"), "1400");
    // The limit is 64 MB, a sixteenth of the file's size, so holding the line in memory cannot
    // pass.
    EXPECT_LT(run.peakKilobytes, 64 * 1024) << "peak memory in KB";
}

// Designs stream: a hundred times as many cost no more memory. Under the
// address sanitizer freed memory waits in a quarantine first, which would
// count as the program's.
TEST(Streaming, MemoryDoesNotGrowWithTheDesigns) {
    const char* given = std::getenv("ASAN_OPTIONS");
    // The value is copied before setenv runs, since that call may invalidate the pointer getenv
    // returned. The copy is what gets restored at the end.
    const std::string options = given ? given : "";
    setenv("ASAN_OPTIONS", (options + ":quarantine_size_mb=0").c_str(), 1);
    const Outcome few = runCalc({"--csv", "--sweep", "B=1000:1999:1"});
    // 1000 values of B times 100 of Rh make 100000 designs, against 1000 in the run before.
    const Outcome many = runCalc({"--jsonl", "--sweep", "B=1000:1999:1", "--sweep", "Rh=1:100:1"});
    ASSERT_EQ(few.status, 0);
    ASSERT_EQ(many.status, 0);
    // --jsonl prints no header, so the count of line ends is the count of designs. It shows that
    // the big run really computed them all before its memory is compared.
    EXPECT_EQ(std::count(many.out.begin(), many.out.end(), '\n'), 100000);
    // Kept, the hundred thousand objects would take some 150 MB; the
    // sanitizer's allocator adds a little of its own.
    EXPECT_LT(many.peakKilobytes, few.peakKilobytes + 4096) << "peak memory in KB";
    // The pointer serves only to tell a variable that was set, perhaps to nothing, from one that
    // was not; an unset one is removed again.
    if (given) {
        setenv("ASAN_OPTIONS", options.c_str(), 1);
    } else {
        unsetenv("ASAN_OPTIONS");
    }
}

struct NumberCase {
    const char* name;
    std::vector<std::string> args;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.name;
}

class JsonNumbers : public ::testing::TestWithParam<NumberCase> {};

// Each result under its name, as a number with the digits its label shows,
// null where the label was not written or shows no number.
TEST_P(JsonNumbers, AreTheLabelsFiguresUnderStableNames) {
    std::vector<std::string> args = {"--json"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    // The run's status is left unchecked, because a design that stops at a fault must still print
    // a JSON object with every name in it.
    const JsonValue json = parseJson(runCalc(args).out);
    EXPECT_EQ(json["schema"].text, "1");
    for (const auto& [name, label] : numberNames) {
        const JsonValue& number = named(json, name);
        const JsonValue& shown = json["labels"][label];
        // The label's text decides what is expected: a plain decimal must appear as a number with
        // the same digits, and any other text, an empty one included, as null.
        if (isDecimal(trimmed(shown.text))) {
            EXPECT_EQ(number.kind, JsonValue::Kind::Number) << name;
            EXPECT_EQ(number.text, trimmed(shown.text)) << name;
        } else {
            EXPECT_TRUE(number.isNull()) << name << " shows '" << shown.text << "'";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Designs, JsonNumbers,
    ::testing::Values(NumberCase{"Start", {}}, NumberCase{"Tailless", {"--set", "Bh=0"}},
                      NumberCase{"NegativeFigures", {"--set", "Li=-300", "--set", "Rh=-900"}},
                      NumberCase{"StoppedAfterTheWing", {"--set=B=0", "--set=Sa=100"}},
                      NumberCase{"InfiniteGap", {"--set", "Rh=1e6000"}},
                      NumberCase{"FiguresBeyond2To120", {"--set", "B=1e40", "--set", "Li=1e40"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct MarginDesign {
    const char* name;
    std::vector<std::string> args;
};

void PrintTo(const MarginDesign& c, std::ostream* os) {
    *os << c.name;
}

class WindowsMargins : public ::testing::TestWithParam<MarginDesign> {
protected:
    // Runs the design again in the given format, asking for its own figures. The larger margin
    // comes before the smaller in both pairs, so index 0 and 1 mean the same rows in every output
    // that is checked.
    Outcome withFigures(const std::string& format, const JsonValue& own) {
        std::vector<std::string> args = {format};
        args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
        for (const char* label : {"Lab_Stabv", "Lab_Stabh"}) {
            args.push_back("--margin=" + trimmed(own["labels"][label].text));
        }
        for (const char* label : {"Lab_Rsp2", "Lab_Rsp1"}) {
            args.push_back("--cg");
            // The centre of gravity goes in with the digits its label shows, that is, already
            // rounded.
            args.push_back(trimmed(own["labels"][label].text));
        }
        return runCalc(args);
    }
};

// --margin with the window's own margins places the centre of gravity as its
// rows do, digit for digit, and --cg of such a figure gives the margin back.
TEST_P(WindowsMargins, GiveTheWindowsFiguresAndBack) {
    std::vector<std::string> args = {"--json"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    // labels refers into own, so own has to live to the end of the test.
    const JsonValue own = parseJson(runCalc(args).out);
    const JsonValue& labels = own["labels"];
    const std::string margins[] = {trimmed(labels["Lab_Stabv"].text),
                                   trimmed(labels["Lab_Stabh"].text)};
    const std::string cgs[] = {trimmed(labels["Lab_Rsp2"].text), trimmed(labels["Lab_Rsp1"].text)};

    const Outcome json = withFigures("--json", own);
    ASSERT_EQ(json.status, 0) << json.err;
    const JsonValue figures = parseJson(json.out);
    const Outcome csv = withFigures("--csv", own);
    const CsvTable table = readCsv(csv.out);
    // English is asked for because the caption expected below is English.
    const std::vector<std::string> textRows =
        kelvane::testing::linesOf(withFigures("--lang=en", own).out);
    // The last four lines are read by counting back from the end: two for --margin, then two for
    // --cg. With fewer lines the subtraction on an unsigned size would wrap around.
    ASSERT_GE(textRows.size(), 4U);
    for (std::size_t i = 0; i < 2; ++i) {
        // A value asked for is named by its shortest text: "72.0" is "72".
        const std::string cgName = shortest(cgs[i]);
        const JsonValue& margin = figures["margins"].items.at(i);
        EXPECT_EQ(margin["percent_mac"].text, margins[i]);
        EXPECT_EQ(margin["cg_mm"].text, cgs[i]);
        EXPECT_EQ(table.cell(0, "margin_" + margins[i] + ".cg_mm"), cgs[i]);

        const JsonValue& cg = figures["cgs"].items.at(i);
        EXPECT_EQ(cg["cg_mm"].text, cgName);
        // The way back starts from a rounded centre of gravity, so the margin may differ from the
        // label's by half of its last shown digit, 0.05.
        EXPECT_NEAR(cg["percent_mac"].number, std::stod(margins[i]), 0.05);
        EXPECT_EQ(cg["stability"].text, "stable");
        EXPECT_EQ(table.cell(0, "cg_" + cgName + ".percent_mac"), cg["percent_mac"].text);
        EXPECT_EQ(table.cell(0, "cg_" + cgName + ".stability"), "stable");

        // Rows like the window's centre-of-gravity rows, after its own two.
        const std::string& marginRow = textRows[textRows.size() - 4 + i];
        // Of ten lines, for example, 6 and 7 are the margin rows and 8 and 9 the centre-of-gravity
        // rows.
        const std::string& cgRow = textRows[textRows.size() - 2 + i];
        const std::vector<std::string> caption = {"centre", "of", "gravity", "by", "stab.:"};
        std::vector<std::string> expected = caption;
        expected.insert(expected.end(), {margins[i], "%:", cgs[i]});
        EXPECT_EQ(kelvane::testing::wordsOf(marginRow), expected) << marginRow;
        expected = caption;
        // The text row shows the position with the label's digits, as in "72.0", although JSON and
        // the CSV column name it by the shortest form "72". Only this kind of row ends with the
        // word for the stability.
        expected.insert(expected.end(), {cg["percent_mac"].text, "%:", cgs[i], "stable"});
        EXPECT_EQ(kelvane::testing::wordsOf(cgRow), expected) << cgRow;
    }
}

// The last design is a file path instead of options, which works because the arguments are passed
// on as they are. EveryFieldChanged sets all 15 input fields, so no figure rests on a start value.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, WindowsMargins,
    ::testing::Values(MarginDesign{"Start", {}}, MarginDesign{"Tailless", {"--set", "Bh=0"}},
                      MarginDesign{"EveryFieldChanged",
                                   {"--set=B=1480", "--set=Sa=105", "--set=Li=262", "--set=Lk=248",
                                    "--set=La=140", "--set=Vk=12", "--set=Va=30", "--set=Bh=520",
                                    "--set=Sah=60", "--set=Lih=170", "--set=Lkh=120",
                                    "--set=Lah=50", "--set=Vkh=15", "--set=Vah=25",
                                    "--set=Rh=410"}},
                      MarginDesign{"FromAFile", {KELVANE_TEST_DATA_DIR "/tailless.dat"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct StabilityCase {
    const char* cg;
    const char* margin;
    const char* stability;
};

// The word follows the figure as shown: behind the neutral point unstable,
// at it (to the shown digit) neutral.
TEST(CentreOfGravity, StabilityFollowsTheShownMargin) {
    // From 50 to 120 mm the margin falls by 32.6 points, about 2.15 mm a point. So 106.7 lies
    // behind the neutral point by too little to show in one decimal: the figure reads "-0.0", and
    // the word is neutral in spite of the sign.
    const StabilityCase cases[] = {{"50", "26.4", "stable"},
                                   {"106.7", "-0.0", "neutral"},
                                   {"106.6662", "0.0", "neutral"},
                                   {"120", "-6.2", "unstable"},
                                   {"-1e3", "514.6", "stable"}};
    std::vector<std::string> args = {"--json"};
    for (const StabilityCase& c : cases) {
        args.push_back("--cg=" + std::string(c.cg));
    }
    const JsonValue json = parseJson(runCalc(args).out);
    // One entry is expected for each --cg, in the order asked, since the loop below pairs them by
    // index.
    ASSERT_EQ(json["cgs"].items.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(json["cgs"].items[i]["percent_mac"].text, cases[i].margin) << cases[i].cg;
        EXPECT_EQ(json["cgs"].items[i]["stability"].text, cases[i].stability) << cases[i].cg;
    }
}

// The text says how a measured centre of gravity flies in the captions'
// language; JSON and CSV keep their English values for scripts.
TEST(CentreOfGravity, TextNamesTheStabilityInTheCaptionsLanguage) {
    struct LanguageCase {
        const char* lang;
        const char* stable;
        const char* unstable;
    };
    for (const LanguageCase c :
         {LanguageCase{"en", "stable", "unstable"}, LanguageCase{"de", "stabil", "instabil"}}) {
        const Outcome run = runCalc({"--lang", c.lang, "--cg", "50", "--cg", "120"});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> rows = kelvane::testing::linesOf(run.out);
        ASSERT_GE(rows.size(), 2U);
        // The two --cg rows end the text in the order asked: 50 mm gives the last but one, 120 mm
        // the last. The word for the stability is the last on its row.
        EXPECT_EQ(kelvane::testing::wordsOf(rows[rows.size() - 2]).back(), c.stable) << c.lang;
        EXPECT_EQ(kelvane::testing::wordsOf(rows.back()).back(), c.unstable) << c.lang;
    }
    // The German captions are asked for together with --json to show that the language does not
    // reach the JSON value.
    const JsonValue json = parseJson(runCalc({"--lang", "de", "--json", "--cg", "50"}).out);
    EXPECT_EQ(json["cgs"].items.at(0)["stability"].text, "stable");
}

// Figures the arithmetic cannot hold fault as the window's do; after any
// fault the design has none.
TEST(CentreOfGravity, FaultsAndFaultedDesignsGiveNoFigures) {
    // 1e308 still fits a double, but the position worked out from it overflows. With no file
    // given, the message stands alone, without the program's name or a path in front.
    const Outcome huge = runCalc({"--json", "--margin", "1e308"});
    EXPECT_EQ(huge.status, 1);
    EXPECT_EQ(huge.err, "Gleitkommaüberlauf.\n");
    const JsonValue json = parseJson(huge.out);
    EXPECT_EQ(json["error"].text, "Gleitkommaüberlauf.");
    // The entry for the margin asked for is still listed, with null in place of its figure, so its
    // index holds.
    EXPECT_TRUE(json["margins"].items.at(0)["cg_mm"].isNull());

    // An empty B faults the design itself, not the extra figures. Their columns must still be in
    // the header, with empty cells, and the row carries the reason in its error cell.
    const Outcome faulted = runCalc({"--csv", "--set", "B=", "--margin", "10", "--cg", "80"});
    EXPECT_EQ(faulted.status, 1);
    const CsvTable table = readCsv(faulted.out);
    EXPECT_EQ(table.cell(0, "margin_10.cg_mm"), "");
    EXPECT_EQ(table.cell(0, "cg_80.stability"), "");
    EXPECT_EQ(table.cell(0, "error"), "Ungültige Gleitkommaoperation.");
}

} // namespace
