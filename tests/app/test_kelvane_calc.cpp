// kelvane-calc run as a process: what it prints, what it writes, how it exits.
#include "app/calccli.h"

#include "tests/support/workedexample.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// A fresh folder per test, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "kelvane-calc-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

Outcome runCalc(const std::vector<std::string>& args) {
    TempDir dir;
    const std::string outPath = (dir.path() / "out").string();
    const std::string errPath = (dir.path() / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT, 0600);
    std::vector<std::string> argStrings = {KELVANE_CALC_PATH};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argStrings) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    Outcome run;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        return run;
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    return run;
}

QJsonObject parseJson(const std::string& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.object();
}

// The label names as they appear in the JSON text, which is the order written.
std::vector<std::string> labelOrder(const std::string& json) {
    std::vector<std::string> names;
    for (auto pos = json.find("\"Lab_"); pos != std::string::npos;
         pos = json.find("\"Lab_", pos + 1)) {
        names.push_back(json.substr(pos + 1, json.find('"', pos + 1) - pos - 1));
    }
    return names;
}

using Labels = std::vector<std::pair<std::string, std::string>>;

// Name and text of each label, in the order written.
Labels namedLabels(const kelvane::testing::LabelTexts& texts) {
    Labels labels;
    for (const kelvane::ResultLabel id : kelvane::allResultLabels)
        labels.emplace_back(kelvane::resultLabelName(id), texts[kelvane::writeIndex(id)]);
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
    const QJsonObject labels = parseJson(out)["labels"].toObject();
    std::vector<std::string> expectedOrder;
    for (const auto& [name, text] : expected) {
        expectedOrder.push_back(name);
        EXPECT_EQ(labels[QString::fromStdString(name)].toString().toStdString(), text) << name;
    }
    EXPECT_EQ(labels.size(), static_cast<qsizetype>(expected.size()));
    EXPECT_EQ(labelOrder(out), expectedOrder);
}

struct JsonCase {
    const char* name;
    std::vector<std::string> args;
    Labels labels;
    const char* error; // nullptr: no fault
};

void PrintTo(const JsonCase& c, std::ostream* os) {
    *os << c.name;
}

class JsonOutput : public ::testing::TestWithParam<JsonCase> {};

TEST_P(JsonOutput, LabelsInWrittenOrderAndError) {
    const JsonCase& c = GetParam();
    std::vector<std::string> args = {"--json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome run = runCalc(args);

    EXPECT_EQ(run.status, c.error ? 1 : 0) << run.err;
    const QJsonObject json = parseJson(run.out);
    expectLabels(run.out, c.labels);
    if (c.error) {
        EXPECT_EQ(json["error"].toString().toStdString(), c.error);
        EXPECT_EQ(run.err, std::string(c.error) + "\n");
    } else {
        EXPECT_TRUE(json["error"].isNull());
        EXPECT_THAT(run.err, IsEmpty());
    }
}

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
    const QJsonObject parameters = parseJson(run.out)["parameters"].toObject();
    ASSERT_EQ(parameters.size(), 15);
    EXPECT_EQ(parameters["B"].toDouble(), 1300.1);
    EXPECT_EQ(parameters["Li"].toDouble(), 220.0);
    EXPECT_EQ(parameters["Lih"].toDouble(), 0.0);
    EXPECT_EQ(parameters["Rh"].toDouble(), 0.0);
    EXPECT_THAT(run.out, HasSubstr("\"Vk\": -0,")); // the sign of zero survives

    // A scale beyond any double gives an infinite span, which then faults.
    const Outcome infinite = runCalc({"--json", "--set", "B=1e6000"});
    EXPECT_EQ(infinite.status, 1);
    const QJsonObject json = parseJson(infinite.out);
    EXPECT_TRUE(json["parameters"].toObject()["B"].isNull()) << infinite.out;
    EXPECT_FALSE(json["error"].isNull());
}

TEST(JsonString, EscapesQuotesBackslashesAndControlsAndKeepsUtf8) {
    EXPECT_EQ(kelvane::cli::jsonString("a\"b\\c\n\x01 Gleitkommaüberlauf."),
              "\"a\\\"b\\\\c\\n\\u0001 Gleitkommaüberlauf.\"");
}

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
    EXPECT_THAT(run.out, Not(HasSubstr("wing:")));
    EXPECT_THAT(run.out, HasSubstr("Fläche in dm**2:               28.0"));
}

TEST(GridOutput, AfterAFaultShowsWhatWasWrittenAndTheMessageOnStderr) {
    const Outcome run = runCalc({"--set", "B=0", "--set", "Sa=100"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Gleitkommadivision durch Null.\n");
    EXPECT_THAT(run.out, HasSubstr("area by dm**2:                 -2.2\n"));
    EXPECT_THAT(run.out, HasSubstr("aerodynamic center:            15.0\n"));
    EXPECT_THAT(run.out, HasSubstr("centre of gravity by stab.:      %:\n"));
}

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
    EXPECT_THAT(run.out, IsEmpty());
    EXPECT_THAT(run.err, HasSubstr(GetParam().reason));
    EXPECT_THAT(run.err, HasSubstr("usage: kelvane-calc"));
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, UsageErrors,
    ::testing::Values(UsageCase{"UnknownName", {"--set", "X=1"}, "unknown parameter name 'X'"},
                      UsageCase{"NamesAreCaseSensitive", {"--set", "b=1"}, "'b'"},
                      UsageCase{"SetWithoutEquals", {"--set", "B"}, "NAME=TEXT"},
                      UsageCase{"SetWithoutValue", {"--json", "--set"}, "needs a value"},
                      UsageCase{"UnknownLanguage", {"--lang", "fr"}, "en or de"},
                      UsageCase{"UnknownOption", {"--jsn"}, "unknown option '--jsn'"},
                      UsageCase{"TwoFiles", {"a.dat", "b.dat"}, "more than one FILE"}),
    [](const auto& info) { return std::string(info.param.name); });

// Pixels of the preview for the texts at start.
struct PixelCase {
    int x, y;
    QRgb colour;
};

constexpr QRgb silver = 0xFFC0C0C0, red = 0xFFFF0000, blue = 0xFF0000FF, green = 0xFF008000,
               black = 0xFF000000;

TEST(Preview, WritesThePlanformOfTheTextsAtStart) {
    TempDir dir;
    const fs::path png = dir.path() / "preview.png";
    const Outcome run = runCalc({"--preview", png.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const QImage image(QString::fromStdString(png.string()));
    ASSERT_EQ(image.size(), QSize(272, 192));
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
    const QJsonObject json = parseJson(drawing.out);
    EXPECT_EQ(json["labels"].toObject().size(), 20);
    EXPECT_EQ(json["error"].toString().toStdString(), "Gleitkommadivision durch Null.");
}

class FileLoading : public ::testing::Test {
protected:
    static std::string data(const char* name) {
        return std::string(KELVANE_TEST_DATA_DIR) + "/" + name;
    }
};

TEST_F(FileLoading, FileValuesThenSetsThenRecalculation) {
    // The file holds the texts at start without tailplane and a gap of 123.4.
    const Outcome run = runCalc({"--json", data("tailless.dat")});
    ASSERT_EQ(run.status, 0) << run.err;
    expectLabels(run.out, tailless);
    const QJsonObject parameters = parseJson(run.out)["parameters"].toObject();
    EXPECT_EQ(parameters["Lih"].toDouble(), 0.0);
    // Rh is not read without tailplane, so it keeps the loaded value, not
    // the whole number its field shows.
    EXPECT_EQ(parameters["Rh"].toDouble(), 123.4);

    // The tailplane fields hold the file's values as whole numbers.
    const Outcome withTail = runCalc({data("tailless.dat"), "--json", "--set", "Bh=415"});
    ASSERT_EQ(withTail.status, 0) << withTail.err;
    const QJsonObject read = parseJson(withTail.out)["parameters"].toObject();
    EXPECT_EQ(read["Rh"].toDouble(), 123.0);
    EXPECT_EQ(read["Lih"].toDouble(), 161.0);
}

TEST_F(FileLoading, FileErrorsExitTwoWithTheMessage) {
    const Outcome missing = runCalc({"--json", data("no-such-file.dat")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_THAT(missing.out, IsEmpty());
    EXPECT_EQ(missing.err, "Datei nicht gefunden.\n");

    const Outcome overflow = runCalc({data("overflow.dat")});
    EXPECT_EQ(overflow.status, 2);
    EXPECT_THAT(overflow.out, IsEmpty());
    EXPECT_EQ(overflow.err, "Gleitkommaüberlauf.\n");
}

} // namespace
