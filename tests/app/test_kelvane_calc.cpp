// SPDX-License-Identifier: GPL-3.0-or-later
// kelvane-calc run as a process: what it prints, what it writes, how it exits.
#include "app/calccli.h"
#include "tests/app/calcrun.h"
#include "tests/app/jsonreader.h"
#include "tests/app/pngreader.h"
#include "tests/support/tempfolder.h"
#include "tests/support/workedexample.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kelvane::testing::JsonValue;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

using TempDir = kelvane::testing::TempFolder;
using kelvane::testing::Outcome;
using kelvane::testing::parseJson;
using kelvane::testing::readFile;
using kelvane::testing::runCalc;
using kelvane::testing::RunSetup;
using kelvane::testing::Stdout;
using kelvane::testing::writeFile;

// The label names as they appear in the JSON text, which is the order written.
std::vector<std::string> labelOrder(const std::string& json) {
    // The search pattern holds the opening quote, so just strings that begin with Lab_ are taken
    // and the same letters inside a longer text are passed over.
    std::vector<std::string> names;
    // Resuming at pos + 1 steps beyond the match just taken; from pos itself the same label would
    // be found for ever. A text without a match gives an empty list.
    for (auto pos = json.find("\"Lab_"); pos != std::string::npos;
         pos = json.find("\"Lab_", pos + 1)) {
        // pos is the opening quote, so the name starts one further on and its length is the
        // distance to the closing quote less one. With "Lab_St" opening at 10 and closing at 17,
        // 17 - 10 - 1 gives its 6 characters.
        names.push_back(json.substr(pos + 1, json.find('"', pos + 1) - pos - 1));
    }
    return names;
}

// A design's JSON without the line of its name, which is the file's.
std::string withoutName(const std::string& json) {
    // Line break and two-space indent are part of the pattern, so a key of the same spelling
    // nested deeper does not match.
    const std::size_t at = json.find("\n  \"name\": ");
    // EXPECT, since GoogleTest's ASSERT macros need a void function. The return below therefore
    // has to cope with a missing name and hands the text back whole.
    EXPECT_NE(at, std::string::npos) << json;
    // Cuts from the line break before the name up to the one that ends its line, which stays, so
    // the neighbouring lines remain separate. The name must not be on the last line: without a
    // later line break the second substr would throw.
    return at == std::string::npos ? json
                                   : json.substr(0, at) + json.substr(json.find('\n', at + 1));
}

using Labels = std::vector<std::pair<std::string, std::string>>;

// Name and text of each label, in the order written.
Labels namedLabels(const kelvane::testing::LabelTexts& texts) {
    Labels labels;
    // The order of allResultLabels becomes the expected order, because expectLabels compares the
    // sequence of these pairs with the sequence in the output.
    for (const kelvane::ResultLabel id : kelvane::allResultLabels) {
        // Texts are looked up by writeIndex and not by the position in the loop, so name and text
        // belong together through the same id.
        labels.emplace_back(kelvane::resultLabelName(id), texts[kelvane::writeIndex(id)]);
    }
    return labels;
}

// The texts at start.
const Labels startLabels = namedLabels(kelvane::testing::startLabelTexts);

// The same texts with no tailplane.
const Labels tailless = namedLabels(kelvane::testing::taillessLabelTexts);

// Span 0 with an outer panel: the wing is written, the downwash step divides by zero.
const Labels wingOnly = {{"Lab_St", " -2.2"},
                         {"Lab_Lmt", "286.7"},
                         {"Lab_Lamt", " -0.0"},
                         {"Lab_Caalt", " -0.0"},
                         {"Lab_Rnpt", " 15.0"}};

// The labels of a --json output, their texts and the order written.
void expectLabels(const std::string& out, const Labels& expected) {
    const JsonValue json = parseJson(out);
    const JsonValue& labels = json["labels"];
    std::vector<std::string> expectedOrder;
    for (const auto& [name, text] : expected) {
        expectedOrder.push_back(name);
        // A mismatch does not stop the loop, so one run reports each wrong label under its name.
        EXPECT_EQ(labels[name].text, text) << name;
    }
    // The loop above looks up just the expected names. The count catches a label written in
    // addition, and with an empty expectation it is what requires that no label came out.
    EXPECT_EQ(labels.keys.size(), expected.size());
    // The order is taken from the raw text, not from the parsed object, where looking up a label
    // by name says nothing about its place.
    EXPECT_EQ(labelOrder(out), expectedOrder);
}

// One run and what it must give. The arguments are added after --json, and error decides the
// expected exit status as well as the message.
struct JsonCase {
    const char* name;
    std::vector<std::string> args;
    Labels labels;
    const char* error; // nullptr: no fault
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the struct as raw bytes.
void PrintTo(const JsonCase& c, std::ostream* os) {
    *os << c.name;
}

class JsonOutput : public ::testing::TestWithParam<JsonCase> {};

TEST_P(JsonOutput, LabelsInWrittenOrderAndError) {
    const JsonCase& c = GetParam();
    std::vector<std::string> args = {"--json"};
    // The case's own arguments keep their order, which SetsApplyInOrder depends on: B is emptied
    // first and then set to 1300.
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome run = runCalc(args);

    // A fault exits with 1 but still prints a complete JSON report, so the parsing and the label
    // check below run for both kinds of case.
    EXPECT_EQ(run.status, c.error ? 1 : 0) << run.err;
    const JsonValue json = parseJson(run.out);
    expectLabels(run.out, c.labels);
    if (c.error) {
        EXPECT_EQ(json["error"].text, c.error);
        // The same message is expected twice: as the value of "error" on standard output and as a
        // line of its own on stderr.
        EXPECT_EQ(run.err, std::string(c.error) + "\n");
    } else {
        EXPECT_TRUE(json["error"].isNull());
        EXPECT_THAT(run.err, IsEmpty());
    }
}

// The fault cases pin what remains of a broken run: no labels if the span is empty, five if it is
// zero with an outer panel. The last two cases expect the same five labels and differ just in the
// message, depending on whether there is a tailplane. The lambda makes the case name part of the
// test name, so names must be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Recalculation, JsonOutput,
    ::testing::Values(
        JsonCase{"TextsAtStart", {}, startLabels, nullptr},
        JsonCase{"NoTailplane", {"--set", "Bh=0"}, tailless, nullptr},
        JsonCase{"SetsApplyInOrder", {"--set", "B=", "--set", "B=1300"}, startLabels, nullptr},
        JsonCase{"SpanEmptied", {"--set", "B="}, {}, "Ungültige Gleitkommaoperation."},
        JsonCase{"SpanZeroWithOuterPanel",
                 {"--set", "B=0", "--set", "Sa=100"},
                 wingOnly,
                 "Gleitkommadivision durch Null."},
        JsonCase{"SpanZeroWithOuterPanelNoTailplane",
                 {"--set", "B=0", "--set", "Sa=100", "--set", "Bh=0"},
                 wingOnly,
                 "Ungültige Gleitkommaoperation."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonParameters, ValuesAfterTheRunRoundTripAndNonFiniteIsNull) {
    // Without tailplane the six tailplane values are zeroed and Rh is not read.
    const Outcome run = runCalc({"--json", "--set", "Bh=0", "--set", "B=1300.1", "--set", "Vk=-0"});
    ASSERT_EQ(run.status, 0) << run.err;
    const JsonValue json = parseJson(run.out);
    const JsonValue& parameters = json["parameters"];
    ASSERT_EQ(parameters.keys.size(), 15U);
    // An exact comparison of doubles, so the number has to be printed with enough digits to read
    // back as the same value.
    EXPECT_EQ(parameters["B"].number, 1300.1);
    // Li is not set on the command line; this is its value at start, shown beside the zeroed
    // tailplane value Lih.
    EXPECT_EQ(parameters["Li"].number, 220.0);
    EXPECT_EQ(parameters["Lih"].number, 0.0);
    EXPECT_EQ(parameters["Rh"].number, 0.0);
    // Checked in the text because -0.0 == 0.0 holds for doubles, so a comparison of the parsed
    // number could not tell them apart.
    EXPECT_THAT(run.out, HasSubstr("\"Vk\": -0,")); // the sign of zero survives

    // A scale beyond any double gives an infinite span, which then faults.
    const Outcome infinite = runCalc({"--json", "--set", "B=1e6000"});
    EXPECT_EQ(infinite.status, 1);
    const JsonValue infiniteJson = parseJson(infinite.out);
    // JSON has no notation for an infinity, so the value has to come out as null for the report to
    // stay parseable.
    EXPECT_EQ(infiniteJson["parameters"]["B"].kind, JsonValue::Kind::Null) << infinite.out;
    EXPECT_FALSE(infiniteJson["error"].isNull());
}

TEST(JsonString, EscapesQuotesBackslashesAndControlsAndKeepsUtf8) {
    EXPECT_EQ(kelvane::cli::jsonString("a\"b\\c\n\x01 Gleitkommaüberlauf."),
              "\"a\\\"b\\\\c\\n\\u0001 Gleitkommaüberlauf.\"");
}

// Compared as a whole, so each blank and the final line break count. The raw string begins right
// after its parenthesis; a line break there would become an empty first line of the expected
// output.
const char* const englishGrid = R"(                              wing:  tailplane:  total:
area by dm**2:                 28.0         5.0    33.0
mean aerodyn. chord:          215.0       128.1
aspect ratio:                   6.0         3.4
lift slope:                     4.5         3.6     4.8
aerodynamic center:            73.6        52.3   106.7
aerodynamic center by %:                           40.4
lever arm:                                        558.7
down wash factor:                         0.441
centre of gravity by stab.:   16 %:                72.3
centre of gravity by stab.:    8 %:                89.5
)";

TEST(GridOutput, EnglishCaptionsWithTheLabelTexts) {
    const Outcome run = runCalc({});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, englishGrid);
    EXPECT_THAT(run.err, IsEmpty());
}

TEST(GridOutput, GermanCaptions) {
    const Outcome run = runCalc({"--lang", "de"});
    EXPECT_EQ(run.status, 0);
    for (const char* caption :
         {"Tragfläche:", "Höhenleitwerk:", "Gesamt:", "Fläche in dm**2:", "Bezugstiefe:",
          "Streckung:", "Auftriebsanstieg:", "Neutralpunktlage:", "Neutralpunkt in %:", "Hebelarm:",
          "Abwindfaktor:", "Schwerpunkt bei Stab.:"}) {
        EXPECT_THAT(run.out, HasSubstr(caption));
    }
    // Guards against a mixed grid: the English heading must be gone, not merely joined by the
    // German ones.
    EXPECT_THAT(run.out, Not(HasSubstr("wing:")));
    // The blanks pin the column too. ä is two bytes in UTF-8 but one character on screen, so
    // padding counted in bytes would move the number one place to the left.
    EXPECT_THAT(run.out, HasSubstr("Fläche in dm**2:               28.0"));
}

TEST(GridOutput, AfterAFaultShowsWhatWasWrittenAndTheMessageOnStderr) {
    const Outcome run = runCalc({"--set", "B=0", "--set", "Sa=100"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Gleitkommadivision durch Null.\n");
    // The line break directly after the number shows that the empty tailplane and total cells
    // leave no trailing blanks. -2.2 and 15.0 are the texts of Lab_St and Lab_Rnpt in wingOnly.
    EXPECT_THAT(run.out, HasSubstr("area by dm**2:                 -2.2\n"));
    EXPECT_THAT(run.out, HasSubstr("aerodynamic center:            15.0\n"));
    // A row whose labels were never written keeps its caption and its percent sign, with blanks
    // where the numbers would be.
    EXPECT_THAT(run.out, HasSubstr("centre of gravity by stab.:      %:\n"));
}

// One rejected command line. The reason is a fragment to be found in the message, not the whole
// line.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* reason;
};

void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.name;
}

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, OneLineOnStderrAndExitTwo) {
    const Outcome run = runCalc(GetParam().args);
    EXPECT_EQ(run.status, 2);
    // A usage error is found before any report is printed, so standard output stays empty even
    // with --json among the arguments.
    EXPECT_THAT(run.out, IsEmpty());
    EXPECT_THAT(run.err, HasSubstr(GetParam().reason));
    EXPECT_THAT(run.err, HasSubstr("usage: kelvane-calc"));
    // The first line break must be the last character, which makes the message exactly one line.
    // For an empty text both sides would be npos and agree; the two substring checks above rule
    // that out.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

// SetWithoutValue puts --set last so that no argument follows it, while SetWithoutEquals has a
// value of the wrong form. The two must give different reasons.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, UsageErrors,
    ::testing::Values(
        UsageCase{"UnknownName", {"--set", "X=1"}, "unknown parameter name 'X'"},
        UsageCase{"NamesAreCaseSensitive", {"--set", "b=1"}, "'b'"},
        UsageCase{"SetWithoutEquals", {"--set", "B"}, "NAME=TEXT"},
        UsageCase{"SetWithoutValue", {"--json", "--set"}, "needs a value"},
        UsageCase{"UnknownLanguage", {"--lang", "fr"}, "en or de"},
        UsageCase{"UnknownOption", {"--jsn"}, "unknown option '--jsn'"},
        // The bare dialog filter names no file to load or to save.
        UsageCase{"FilterAsFile", {"*.dat"}, "'*.dat' is the file dialog's filter"},
        UsageCase{"FilterAsSaveName", {"--save", "*.dat"}, "'*.dat' is the file dialog's filter"}),
    [](const auto& info) { return std::string(info.param.name); });

// Pixels of the preview for the texts at start.
struct PixelCase {
    // Counted from 0, so the last pixel of the 272 by 192 picture is (271, 191).
    int x, y;
    std::uint32_t colour;
};

// Alpha is the top byte, followed by red, green and blue. These are all opaque, hence the leading
// FF.
constexpr std::uint32_t silver = 0xFFC0C0C0, red = 0xFFFF0000, blue = 0xFF0000FF,
                        green = 0xFF008000, black = 0xFF000000;

TEST(Preview, WritesThePlanformOfTheTextsAtStart) {
    TempDir dir;
    const fs::path png = dir.path() / "preview.png";
    const Outcome run = runCalc({"--preview", png.string()});
    // Fatal, because without a successful run there is no picture to decode below.
    ASSERT_EQ(run.status, 0) << run.err;
    const kelvane::testing::DecodedPng image = kelvane::testing::readPng(readFile(png));
    ASSERT_THAT(image.error, IsEmpty());
    // Size and decoding are checked fatally before any pixel is looked up, since the table reaches
    // to column 271 and row 191.
    ASSERT_EQ(image.width, 272);
    ASSERT_EQ(image.height, 192);
    // (136, 96) lies on both red lines and yet is blue, so the wing has to be drawn after them.
    // The tips at 28 and 244 are each 108 pixels from the centre line at 136. Pairs such as (137,
    // 71) black and (138, 71) silver pin where a line stops, which catches an error of one pixel.
    const PixelCase pixels[] = {
        {0, 0, black},     {271, 191, black}, {10, 10, silver},  // frame of a first drawing
        {136, 0, red},     {136, 120, red},   {136, 191, red},   // centre line
        {0, 96, red},      {271, 96, red},                       // root trailing edge
        {136, 96, blue},   {136, 59, blue},   {244, 101, blue},  // wing, right half
        {244, 67, blue},   {244, 66, silver}, {28, 101, blue},   // tip chord, end pixel unset
        {136, 183, green}, {162, 180, green}, {101, 178, green}, // tailplane
        {171, 177, green}, {110, 161, green},                    //
        {134, 71, black},  {137, 71, black},  {138, 71, silver}, // marks
        {134, 74, black},  {137, 74, black},
    };
    for (const PixelCase& p : pixels) {
        EXPECT_EQ(image.pixel(p.x, p.y), p.colour) << "(" << p.x << ", " << p.y << ")";
    }
}

TEST(Preview, NothingWrittenWhenTheRecalculationOrTheDrawingFaults) {
    TempDir dir;
    const fs::path png = dir.path() / "preview.png";
    const Outcome recalculation = runCalc({"--preview", png.string(), "--set", "B="});
    EXPECT_EQ(recalculation.status, 1);
    EXPECT_FALSE(fs::exists(png));

    // The labels come out, then a scale of zero divides by zero in the drawing.
    const Outcome drawing =
        runCalc({"--json", "--preview", png.string(), "--set", "B=-200", "--set", "Li=-300"});
    EXPECT_EQ(drawing.status, 1);
    EXPECT_FALSE(fs::exists(png));
    const JsonValue json = parseJson(drawing.out);
    // All twenty labels are there, so the recalculation went through and the fault belongs to the
    // drawing. The report still carries it as its error.
    EXPECT_EQ(json["labels"].keys.size(), 20U);
    EXPECT_EQ(json["error"].text, "Gleitkommadivision durch Null.");
}

// A preview that cannot be written: exit 2 with the tool, the file and the
// message on stderr, no report, and no file left behind or half replaced.
TEST(Preview, AFailedWriteExitsTwoAndLeavesNoFile) {
    TempDir dir;
    const Outcome full = runCalc({"--preview", "/dev/full"});
    EXPECT_EQ(full.status, 2);
    // /dev/full is a Linux device that refuses every write with ENOSPC, which is errno 28; the
    // message shows that number.
    EXPECT_EQ(full.err, "kelvane-calc: /dev/full: E/A-Fehler 28.\n");
    EXPECT_THAT(full.out, IsEmpty());

    const fs::path missingFolder = dir.path() / "no-such-folder" / "preview.png";
    const Outcome folder = runCalc({"--preview", missingFolder.string()});
    EXPECT_EQ(folder.status, 2);
    // A missing folder has a message of its own, without an error number.
    EXPECT_EQ(folder.err, "kelvane-calc: " + missingFolder.string() + ": Ungültiger Dateiname.\n");

    // A disk that fills up in the middle of the PNG: the old file stays whole
    // and no temporary file is left.
    const fs::path png = dir.path() / "preview.png";
    // Known content lets the check below tell an untouched file from one that was truncated or
    // partly overwritten.
    writeFile(png, "old picture");
    RunSetup limited;
    limited.fileSizeLimit = 512; // the start preview takes about 1 KB
    const Outcome efbig = runCalc({"--preview", png.string()}, limited);
    EXPECT_EQ(efbig.status, 2);
    // Just the beginning is compared, so the error number is left open here.
    EXPECT_THAT(efbig.err, StartsWith("kelvane-calc: " + png.string() + ": E/A-Fehler "));
    EXPECT_EQ(readFile(png), "old picture");
    // The one entry is preview.png itself; a temporary file left behind would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(Output, AFailedWriteOrCloseOfStandardOutputExitsTwo) {
    // The first list is spelled out with its type because the element type is deduced from it; the
    // bare braces after it can then convert. Help and version are included since they write to
    // standard output as well.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"--json"}, {"--help"}, {"--version"}}) {
        RunSetup full;
        full.stdoutPath = "/dev/full";
        const Outcome run = runCalc(args, full);
        EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(run.err, "kelvane-calc: standard output: E/A-Fehler 28.\n");

        RunSetup closed;
        closed.stdoutTo = Stdout::Closed;
        const Outcome none = runCalc(args, closed);
        EXPECT_EQ(none.status, 2);
        // 9 is EBADF, what writing to a closed descriptor gives, as opposed to ENOSPC on the full
        // device.
        EXPECT_EQ(none.err, "kelvane-calc: standard output: E/A-Fehler 9.\n");
    }
    // The fault's message still follows the output error.
    RunSetup full;
    full.stdoutPath = "/dev/full";
    const Outcome fault = runCalc({"--set", "B="}, full);
    // Both an output error and an arithmetic fault happened here. The output error decides the
    // status: 2, not 1.
    EXPECT_EQ(fault.status, 2);
    EXPECT_EQ(fault.err, "kelvane-calc: standard output: E/A-Fehler 28.\n"
                         "Ungültige Gleitkommaoperation.\n");
}

TEST(Help, EveryOptionOnItsOwnLineAndTheExitStatuses) {
    const Outcome run = runCalc({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.err, IsEmpty());
    std::istringstream lines(run.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, kelvane::cli::usageLine());
    std::vector<std::string> optionLines;
    while (std::getline(lines, line)) {
        // With start position 0, rfind can match just at the beginning, so this is a prefix test.
        // Indented lines count as options, therefore a description wrapped onto an indented second
        // line would break the count below.
        if (line.rfind("  ", 0) == 0) {
            optionLines.push_back(line);
        }
    }
    const std::vector<std::string> options = {"FILE",
                                              "--set NAME=TEXT",
                                              "--sweep NAME=FROM:TO:STEP",
                                              "--table FILE.csv",
                                              "--margin PCT",
                                              "--cg MM",
                                              "--json",
                                              "--jsonl",
                                              "--csv",
                                              "--lang en|de",
                                              "--preview FILE.png",
                                              "--save FILE",
                                              "-h, --help",
                                              "-V, --version"};
    // Fatal, because the loop and the check after it index optionLines by the positions in
    // options.
    ASSERT_EQ(optionLines.size(), options.size()) << run.out;
    for (std::size_t i = 0; i < options.size(); ++i) {
        // The blank at the end closes the option's text: without it "--json" would also accept the
        // line of "--jsonl".
        EXPECT_THAT(optionLines[i], StartsWith("  " + options[i] + " ")) << run.out;
    }
    // Index 1 is the --set line. It has to list the same number of names, fifteen, as the JSON
    // report has parameters.
    EXPECT_THAT(optionLines[1], EndsWith("(B Sa Li Lk La Vk Va Bh Sah Lih Lkh Lah Vkh Vah Rh)"));
    EXPECT_THAT(run.out, HasSubstr("0 done"));
    EXPECT_THAT(run.out, HasSubstr("1 an arithmetic fault"));
    EXPECT_THAT(run.out, HasSubstr("2 a usage error"));

    const Outcome version = runCalc({"--version"});
    EXPECT_EQ(version.status, 0);
    // The version macro is joined to its neighbours by the preprocessor's rules for adjacent
    // strings, so it has to be a string literal.
    EXPECT_EQ(version.out, "kelvane-calc " KELVANE_VERSION_TEXT "\n");
}

// Gives the tests the path of the supplied data files and a scratch folder; Saving inherits both.
class FileLoading : public ::testing::Test {
protected:
    // Builds the path without checking that the file exists, so it also serves to name one that is
    // missing.
    static std::string data(const char* name) {
        return std::string(KELVANE_TEST_DATA_DIR) + "/" + name;
    }
    // GoogleTest constructs a new fixture for each test, so the folder starts out empty. The tests
    // that count directory entries rely on that.
    TempDir dir;
};

TEST_F(FileLoading, FileValuesThenSetsThenRecalculation) {
    // The file holds the texts at start without tailplane and a gap of 123.4.
    const Outcome run = runCalc({"--json", data("tailless.dat")});
    ASSERT_EQ(run.status, 0) << run.err;
    expectLabels(run.out, tailless);
    const JsonValue json = parseJson(run.out);
    EXPECT_EQ(json["parameters"]["Lih"].number, 0.0);
    // Rh is not read without tailplane, so it keeps the loaded value, not
    // the whole number its field shows.
    EXPECT_EQ(json["parameters"]["Rh"].number, 123.4);

    // The tailplane fields hold the file's values as whole numbers.
    const Outcome withTail = runCalc({data("tailless.dat"), "--json", "--set", "Bh=415"});
    ASSERT_EQ(withTail.status, 0) << withTail.err;
    const JsonValue read = parseJson(withTail.out);
    // 123.4 from the file is shown as 123 in its field. Bh=415 brings the tailplane back, so the
    // fields are read and the shown number replaces the loaded one.
    EXPECT_EQ(read["parameters"]["Rh"].number, 123.0);
    EXPECT_EQ(read["parameters"]["Lih"].number, 161.0);
}

TEST_F(FileLoading, StandardInputReadsLikeTheNamedFile) {
    const std::string file = data("tailless.dat");
    // The run with the named file is the reference for both ways of feeding standard input.
    const Outcome named = runCalc({file, "--json"});
    ASSERT_EQ(named.status, 0) << named.err;

    RunSetup redirected;
    redirected.stdinPath = file;
    const Outcome fromFile = runCalc({"-", "--json"}, redirected);
    EXPECT_EQ(fromFile.status, 0) << fromFile.err;
    // The name is the one permitted difference: it is the path in one report and "-" in the other.
    EXPECT_EQ(withoutName(fromFile.out), withoutName(named.out));
    EXPECT_EQ(parseJson(fromFile.out)["name"].text, "-");

    // A pipe, unlike a redirected file, can neither be rewound nor asked for its size, so reading
    // from it is tested separately.
    RunSetup piped;
    piped.stdinBytes = readFile(file);
    // -- ends the options, and the "-" after it must still mean standard input.
    const Outcome fromPipe = runCalc({"--json", "--", "-"}, piped);
    EXPECT_EQ(fromPipe.status, 0) << fromPipe.err;
    EXPECT_EQ(withoutName(fromPipe.out), withoutName(named.out));
}

TEST_F(FileLoading, FileErrorsNameTheToolAndTheFile) {
    const std::string missing = data("no-such-file.dat");
    const Outcome notFound = runCalc({"--json", missing});
    EXPECT_EQ(notFound.status, 2);
    EXPECT_THAT(notFound.out, IsEmpty());
    EXPECT_EQ(notFound.err, "kelvane-calc: " + missing + ": Datei nicht gefunden.\n");

    const Outcome overflow = runCalc({data("overflow.dat")});
    EXPECT_EQ(overflow.status, 2);
    EXPECT_THAT(overflow.out, IsEmpty());
    // The wording is that of an arithmetic fault, but it arises while loading, so the status is 2
    // and the file is named, whereas a fault in the recalculation gives 1 and the bare message.
    EXPECT_EQ(overflow.err, "kelvane-calc: " + data("overflow.dat") + ": Gleitkommaüberlauf.\n");

    const Outcome folder = runCalc({dir.path().string()});
    EXPECT_EQ(folder.status, 2);
    EXPECT_THAT(folder.err, StartsWith("kelvane-calc: " + dir.path().string() + ": "));
}

// Messages about standard input call it so, not "-".
TEST_F(FileLoading, StandardInputIsNamedInMessages) {
    RunSetup folder;
    folder.stdinPath = dir.path().string();
    const Outcome unreadable = runCalc({"-"}, folder);
    EXPECT_EQ(unreadable.status, 2);
    // Opening a folder for reading succeeds on Linux and the read then fails with EISDIR, errno
    // 21.
    EXPECT_EQ(unreadable.err, "kelvane-calc: (standard input): E/A-Fehler 21.\n");

    RunSetup piped;
    // The largest double is about 1.8e308, so 1e400 cannot be held and the load overflows.
    piped.stdinBytes = "1e400\r\n";
    const Outcome overflow = runCalc({"--json", "-"}, piped);
    EXPECT_EQ(overflow.status, 2);
    EXPECT_THAT(overflow.out, IsEmpty());
    EXPECT_EQ(overflow.err, "kelvane-calc: (standard input): Gleitkommaüberlauf.\n");
}

// Names that are no regular file end at once with a read error; the window
// passes over them, so nothing of them is read.
TEST_F(FileLoading, DevicesAndPipesAreReadErrorsThatNeverWait) {
    // Opening a named pipe for reading normally blocks until a writer opens it, and nobody does
    // here. /dev/zero is the opposite case: it opens at once but never ends.
    const fs::path fifo = dir.path() / "pipe.dat";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& name : {std::string("/dev/zero"), fifo.string()}) {
        const Outcome run = runCalc({"--json", name});
        EXPECT_EQ(run.status, 2) << name;
        EXPECT_THAT(run.out, IsEmpty());
        EXPECT_THAT(run.err, StartsWith("kelvane-calc: " + name + ": ")) << run.err;
    }
}

// A gigabyte without a line end reads as its one line, in bounded memory.
TEST_F(FileLoading, AGigabyteLineReadsInBoundedMemory) {
    const fs::path huge = dir.path() / "huge.dat";
    const fs::path small = dir.path() / "small.dat";
    { std::ofstream(huge, std::ios::binary) << " 1300"; }
    // The new length is filled with zero bytes, so the file is the text " 1300" followed by zeros
    // and no line end.
    fs::resize_file(huge, 1ULL << 30); // sparse: no gigabyte on the disk
    // The same shape in 105 bytes, as the reference: the length of the run of zeros must make no
    // difference to the result.
    writeFile(small, std::string(" 1300") + std::string(100, '\0'));

    const Outcome expected = runCalc({"--json", small.string()});
    const Outcome run = runCalc({"--json", huge.string()});
    EXPECT_EQ(run.status, expected.status) << run.err;
    EXPECT_EQ(withoutName(run.out), withoutName(expected.out));
    EXPECT_EQ(parseJson(run.out)["parameters"]["B"].number, 1300.0);
    // 256 * 1024 KB is a quarter of the file's size, so a reader that held the whole line in
    // memory would exceed it.
    EXPECT_LT(run.peakKilobytes, 256 * 1024) << "peak memory in KB";
}

class Saving : public FileLoading {};

TEST_F(Saving, WritesWhatTheFieldsShowAsTheWindowsSave) {
    const fs::path saved = dir.path() / "t.dat";
    const Outcome run = runCalc({"--set", "Bh=0", "--set", "Rh=400", "--save", saved.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    // Fifteen lines in the order of the names in the help, each number right-aligned to four
    // places and ended by CR LF. The tailplane lengths are kept, such as 160 on the tenth line,
    // although a recalculation without tailplane zeroes those values: the fields are saved, not
    // the results.
    EXPECT_EQ(readFile(saved), "1300\r\n   0\r\n 220\r\n 210\r\n   0\r\n -30\r\n   0\r\n   0\r\n"
                               "  50\r\n 160\r\n 110\r\n  40\r\n  20\r\n  30\r\n 400\r\n");
    EXPECT_THAT(run.out, HasSubstr("centre of gravity by stab.:    4 %:"));

    // What was saved loads back to the same results.
    const Outcome again = runCalc({saved.string()});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, run.out);
}

TEST_F(Saving, AfterAFaultTooAndFailuresNameTheFile) {
    const fs::path saved = dir.path() / "fault.dat";
    const Outcome fault = runCalc({"--set", "B=", "--save", saved.string()});
    // The fault sets the status, yet the file is written all the same.
    EXPECT_EQ(fault.status, 1);
    EXPECT_EQ(fault.err, "Ungültige Gleitkommaoperation.\n");
    // Each line takes 6 bytes, four for the number and two for CR LF, so 12 bytes cover the first
    // two fields. The emptied span is saved as 0.
    EXPECT_EQ(readFile(saved).substr(0, 12), "   0\r\n   0\r\n");

    const fs::path missingFolder = dir.path() / "no-such-folder" / "t.dat";
    const Outcome failed = runCalc({"--save", missingFolder.string()});
    EXPECT_EQ(failed.status, 2);
    EXPECT_THAT(failed.out, IsEmpty());
    EXPECT_EQ(failed.err, "kelvane-calc: " + missingFolder.string() + ": Ungültiger Dateiname.\n");
}

// Every output is checked before the first is written: a run that cannot
// write one writes none. Where writing fails all the same (a full disk), the
// message says which were written.
TEST_F(Saving, AllOutputsOrNoneOrTheMessageSaysWhichWereWritten) {
    const std::string png = (dir.path() / "ok.png").string();
    const std::string saved = (dir.path() / "ok.dat").string();
    // This folder is never created, so any output placed below it must fail.
    const std::string nowhere = (dir.path() / "missing").string();

    const Outcome badSave = runCalc({"--preview", png, "--save", nowhere + "/x.dat"});
    EXPECT_EQ(badSave.status, 2);
    EXPECT_EQ(badSave.err, "kelvane-calc: " + nowhere + "/x.dat: Ungültiger Dateiname.\n");
    // The preview could have been written and the report printed, but the bad save name holds both
    // back.
    EXPECT_THAT(badSave.out, IsEmpty());

    // The same with the roles exchanged, so the result does not hang on which of the two outputs
    // is the bad one.
    const Outcome badPreview = runCalc({"--preview", nowhere + "/x.png", "--save", saved});
    EXPECT_EQ(badPreview.status, 2);
    EXPECT_EQ(badPreview.err, "kelvane-calc: " + nowhere + "/x.png: Ungültiger Dateiname.\n");

    // A field beyond the range of a double stops the save before the preview is written.
    const Outcome overflow =
        runCalc({"--set", "Bh=0", "--set", "Rh=1e400", "--preview", png, "--save", saved});
    // Without tailplane Rh is not read, so 1e400 does not disturb the recalculation; the save is
    // the first to meet it. Hence status 2 and a message that names the saved file.
    EXPECT_EQ(overflow.status, 2);
    EXPECT_EQ(overflow.err, "kelvane-calc: " + saved + ": Gleitkommaüberlauf.\n");

    RunSetup closed;
    closed.stdoutTo = Stdout::Closed;
    const Outcome noOutput = runCalc({"--preview", png, "--save", saved}, closed);
    EXPECT_EQ(noOutput.status, 2);
    EXPECT_EQ(noOutput.err, "kelvane-calc: standard output: E/A-Fehler 9.\n");
    // One count for the four runs above: none of them may have left a design, a picture or a
    // temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 0);

    // A closed standard output can be noticed beforehand, but /dev/full opens normally and fails
    // just when written to. By then both files are in place, so the message lists them, the design
    // first.
    RunSetup full;
    full.stdoutPath = "/dev/full";
    const Outcome fullOutput = runCalc({"--preview", png, "--save", saved}, full);
    EXPECT_EQ(fullOutput.status, 2);
    EXPECT_EQ(fullOutput.err, "kelvane-calc: standard output: E/A-Fehler 28.\n"
                              "kelvane-calc: written before the error: " +
                                  saved + ", " + png + "\n");
    // Confirms that the message is true: the files it lists are really there, the design with its
    // full content.
    EXPECT_EQ(readFile(saved), std::string(kelvane::testing::startFileBytes));
    EXPECT_TRUE(fs::exists(png));
}

// Links as a plain write treats them: through a dangling one the file it
// names is made; a loop is refused and replaces nothing.
TEST_F(Saving, LinksAreFollowedAsAPlainWriteFollowsThem) {
    const fs::path link = dir.path() / "link.dat";
    // A relative target is resolved from the folder of the link, so the save has to create
    // design.dat beside it, not in the working directory.
    fs::create_symlink("design.dat", link);
    const Outcome dangling = runCalc({"--save", link.string()});
    EXPECT_EQ(dangling.status, 0) << dangling.err;
    // Renaming a finished file onto the link's own path would replace the link; it has to survive
    // with its target written.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(dir.path() / "design.dat"), std::string(kelvane::testing::startFileBytes));

    const fs::path a = dir.path() / "a.dat";
    // a.dat points to b.dat and b.dat back to a.dat, so following them never arrives at a file.
    fs::create_symlink("b.dat", a);
    fs::create_symlink("a.dat", dir.path() / "b.dat");
    const Outcome loop = runCalc({"--save", a.string()});
    EXPECT_EQ(loop.status, 2);
    // 40 is ELOOP on Linux, the error for too many levels of symbolic links.
    EXPECT_EQ(loop.err, "kelvane-calc: " + a.string() + ": E/A-Fehler 40.\n");
    EXPECT_THAT(loop.out, IsEmpty());
    EXPECT_TRUE(fs::is_symlink(a));
    // link.dat, design.dat, a.dat and b.dat; a fifth entry would be a temporary file left by the
    // refused save.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 4);
}

} // namespace
