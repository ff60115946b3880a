// SPDX-License-Identifier: GPL-3.0-or-later
// Load, Save and Save as against a window stand-in whose dialogs the tests
// answer and whose recalculation is the real one.
#include "files/commands.h"

#include "calc/balance.h"
#include "calc/fparith.h"
#include "files/paramfile.h"
#include "tests/support/answereddialog.h"
#include "tests/support/tempfolder.h"
#include "tests/support/workedexample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kelvane {
namespace {

using testing::AnsweredDialog;
using testing::readBytes;
using testing::startFileBytes;
using testing::TempFolder;
using testing::writeBytes;

class FullDisk : public WriteOps {
public:
    ssize_t write(int, const void*, std::size_t) override {
        errno = ENOSPC;
        return -1;
    }
};

// The window as the commands see it, just after `start`: the texts at start in
// the fields, "NoName" as the file, the gate open and one recalculation done.
class FakeWindow : public FileCommandHost, private BalanceView {
public:
    FakeWindow() {
        for (const Parameter id : allParameters) {
            fields[fileIndex(id)] = startText(id);
        }
        recalculate();
        events.clear();
        recalculations = 0;
    }

    // The user types a new text into a field.
    void type(Parameter id, const std::string& text) {
        fields[fileIndex(id)] = text;
        recalculate();
    }

    ParameterSet& parameterSet() override { return parameters; }
    const std::string& fileName() const override { return currentFileName; }
    void setFileName(const std::string& name) override { currentFileName = name; }
    void setRecalcEnabled(bool enabled) override {
        recalcEnabled = enabled;
        events.push_back(enabled ? "gate open" : "gate closed");
    }
    void setFieldText(Parameter id, const std::string& text) override {
        fields[fileIndex(id)] = text;
        events.push_back("field " + std::string(parameterName(id)) + " of " + currentFileName);
        recalculate(); // the change event
    }
    std::string fieldText(Parameter id) override { return fields[fileIndex(id)]; }
    void setFileNameLabel(const std::string& text) override {
        fileNameLabel = text;
        events.push_back("label " + text);
    }
    void recalculate() override {
        if (!recalcEnabled) {
            return;
        }
        ++recalculations;
        events.push_back("recalculation");
        calculateBalance(*this, parameters, balance);
    }
    FileDialogPort& openDialog() override { return open; }
    FileDialogPort& saveDialog() override { return save; }
    WriteOps& writeOps() override { return *ops; }

    bool recalcEnabled = true;
    std::string currentFileName{noFileName};
    std::string fileNameLabel{noFileName};
    std::array<std::string, parameterCount> fields;
    std::map<std::string, std::string, std::less<>> labels;
    ParameterSet parameters;
    BalanceResult balance;
    AnsweredDialog open;
    AnsweredDialog save;
    WriteOps* ops = &systemWriteOps();
    std::vector<std::string> events;
    int recalculations = 0;

private:
    void setLabelText(ResultLabel id, const std::string& text) override {
        labels[std::string(resultLabelName(id))] = text;
    }
};

std::array<double, parameterCount> valuesOf(const ParameterSet& set) {
    std::array<double, parameterCount> values{};
    for (const Parameter id : allParameters) {
        values[fileIndex(id)] = parameterAt(set, id);
    }
    return values;
}

// Everything of the window that a failed or empty command must leave alone.
struct Snapshot {
    explicit Snapshot(const FakeWindow& w)
        : fields(w.fields), labels(w.labels), fileNameLabel(w.fileNameLabel),
          values(valuesOf(w.parameters)) {}
    bool operator==(const Snapshot&) const = default;

    std::array<std::string, parameterCount> fields;
    std::map<std::string, std::string, std::less<>> labels;
    std::string fileNameLabel;
    std::array<double, parameterCount> values;
};

// Each test runs in a fresh folder that is also the current one, so that a
// bare name such as NoName or *.dat would land in it.
class FileCommands : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::current_path(folder.path()); }
    void TearDown() override { std::filesystem::current_path(previous); }

    const std::filesystem::path previous = std::filesystem::current_path();
    TempFolder folder;
    FakeWindow window;
};

// A design with every field different from the start.
const std::array<std::string, parameterCount> designLines = [] {
    std::array<std::string, parameterCount> lines;
    std::copy(testing::designLines.begin(), testing::designLines.end(), lines.begin());
    return lines;
}();

std::string designFile() {
    std::string bytes;
    for (const std::string& line : designLines) {
        bytes += line + "\r\n";
    }
    return bytes;
}

// ---------------------------------------------------------------------------
// Load

TEST_F(FileCommands, LoadFillsTheFieldsWithTheGateClosedThenRecalculatesOnce) {
    const std::string path = folder.file("design.dat");
    std::string bytes = designFile();
    bytes.replace(0, 4, "1480.4"); // fields show whole numbers
    writeBytes(path, bytes);
    window.open.answers = {path};

    loadCommand(window);

    EXPECT_EQ(window.fields, designLines);
    EXPECT_EQ(window.currentFileName, path);
    EXPECT_EQ(window.fileNameLabel, path);
    EXPECT_TRUE(window.recalcEnabled);
    std::vector<std::string> expected = {"gate closed", "label " + path};
    for (std::string_view name : parameterNames) {
        expected.push_back("field " + std::string(name) + " of " + path);
    }
    expected.insert(expected.end(), {"gate open", "recalculation"});
    EXPECT_EQ(window.events, expected);

    // The final recalculation holds what the fields show, and its results are
    // those of the same texts typed by hand.
    EXPECT_EQ(window.parameters.B, 1480);
    FakeWindow typed;
    for (const Parameter id : allParameters) {
        typed.type(id, designLines[fileIndex(id)]);
    }
    EXPECT_EQ(window.labels, typed.labels);
    EXPECT_EQ(valuesOf(window.parameters), valuesOf(typed.parameters));
}

TEST_F(FileCommands, SavedDesignLoadsBackWithTheSameFieldsAndResults) {
    for (const Parameter id : allParameters) {
        window.type(id, designLines[fileIndex(id)]);
    }
    window.save.answers = {folder.file("design.dat")};
    saveCommand(window);
    EXPECT_EQ(readBytes(folder.file("design.dat")), designFile());

    FakeWindow other;
    other.open.answers = {folder.file("design.dat")};
    loadCommand(other);
    EXPECT_EQ(other.fields, designLines);
    EXPECT_EQ(other.labels, window.labels);
    EXPECT_EQ(valuesOf(other.parameters), valuesOf(window.parameters));
}

struct QuietLoad {
    const char* name;
    std::optional<std::string> answer; // relative to the test's folder
};

void PrintTo(const QuietLoad& c, std::ostream* out) {
    *out << c.name;
}

class LoadReadsNothing : public FileCommands, public ::testing::WithParamInterface<QuietLoad> {};

// Every way through Load that reads nothing opens the gate (even one left
// closed before) and recalculates once, without a message; the label shows
// the name that a following Save writes to. Nothing that is no regular file
// is read, and none of them makes the open wait.
TEST_P(LoadReadsNothing, GateOpenAndOneRecalculation) {
    std::filesystem::create_directory("folder.dat");
    writeBytes("*.dat", designFile()); // never read: the bare pattern is no file name
    ASSERT_EQ(::mkfifo("pipe.dat", 0600), 0);
    std::filesystem::create_symlink("/dev/zero", "zero.dat");
    Snapshot before(window);
    window.recalcEnabled = false;
    window.open.answers = {GetParam().answer};

    ::alarm(20); // a blocking open or an endless read ends the test here
    loadCommand(window);
    ::alarm(0);

    EXPECT_TRUE(window.recalcEnabled);
    EXPECT_EQ(window.recalculations, 1);
    const std::string chosen = GetParam().answer ? *GetParam().answer : std::string(noFileName);
    before.fileNameLabel = chosen;
    EXPECT_EQ(Snapshot(window), before);
    EXPECT_EQ(window.currentFileName, chosen);
}

INSTANTIATE_TEST_SUITE_P(Paths, LoadReadsNothing,
                         ::testing::Values(QuietLoad{"Cancelled", std::nullopt},
                                           QuietLoad{"FileDoesNotExist", "missing.dat"},
                                           QuietLoad{"FolderDoesNotExist", "nowhere/missing.dat"},
                                           QuietLoad{"AFolder", "folder.dat"},
                                           QuietLoad{"APipe", "pipe.dat"},
                                           QuietLoad{"ADevice", "/dev/zero"},
                                           QuietLoad{"ALinkToADevice", "zero.dat"},
                                           QuietLoad{"FilterPattern", "*.dat"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileCommands, LoadOfAMissingFileThenSaveCreatesIt) {
    window.open.answers = {folder.file("new.dat")};
    loadCommand(window);
    EXPECT_EQ(window.fileNameLabel, folder.file("new.dat"));
    saveCommand(window);
    EXPECT_EQ(window.save.openings, 0);
    EXPECT_EQ(readBytes(folder.file("new.dat")), startFileBytes);
    EXPECT_EQ(window.fileNameLabel, folder.file("new.dat"));
}

struct FailedLoad {
    const char* name;
    std::string path;
    const char* message;
};

void PrintTo(const FailedLoad& c, std::ostream* out) {
    *out << c.name;
}

class LoadFails : public FileCommands, public ::testing::WithParamInterface<FailedLoad> {};

// A failure while reading changes nothing but the file name, runs no
// recalculation, and leaves the fields live.
TEST_P(LoadFails, OnlyTheFileNameChangesAndTheGateIsOpen) {
    std::string bytes = designFile();
    bytes.replace(bytes.find(" 410"), 4, "1e400");
    writeBytes("overflow.dat", bytes);
    Snapshot before(window);
    window.open.answers = {GetParam().path};

    try {
        loadCommand(window);
        FAIL() << "no failure";
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), GetParam().message);
    }

    before.fileNameLabel = GetParam().path;
    EXPECT_EQ(Snapshot(window), before);
    EXPECT_EQ(window.currentFileName, GetParam().path);
    EXPECT_TRUE(window.recalcEnabled);
    EXPECT_EQ(window.recalculations, 0);
    window.type(Parameter::B, "1400");
    EXPECT_EQ(window.recalculations, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, LoadFails,
    ::testing::Values(FailedLoad{"Overflow", "overflow.dat", "Gleitkommaüberlauf"},
                      // Reading the process's memory at address 0 fails with EIO.
                      FailedLoad{"ReadError", "/proc/self/mem", "E/A-Fehler 5"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Save and Save as

TEST_F(FileCommands, SaveWithoutAChosenFileAsksForOne) {
    window.save.answers = {folder.file("first.dat")};
    saveCommand(window);
    EXPECT_EQ(window.save.openings, 1);
    EXPECT_EQ(readBytes(folder.file("first.dat")), startFileBytes);
    EXPECT_EQ(window.currentFileName, folder.file("first.dat"));
    EXPECT_EQ(window.fileNameLabel, folder.file("first.dat"));
    EXPECT_EQ(folder.listing(), "first.dat;") << "no file named NoName";
}

TEST_F(FileCommands, CancelledSaveDialogWritesNothing) {
    window.save.answers = {std::nullopt, folder.file("first.dat"), std::nullopt};
    saveCommand(window);
    EXPECT_EQ(folder.listing(), "");
    EXPECT_EQ(window.currentFileName, noFileName);
    EXPECT_EQ(window.fileNameLabel, noFileName);

    saveAsCommand(window);
    window.type(Parameter::B, "1500");
    saveAsCommand(window);
    EXPECT_EQ(window.currentFileName, folder.file("first.dat"));
    EXPECT_EQ(window.fileNameLabel, folder.file("first.dat"));
    EXPECT_EQ(readBytes(folder.file("first.dat")), startFileBytes);
}

TEST_F(FileCommands, SaveAsThenSaveWritesTheSameFile) {
    window.save.answers = {folder.file("design.dat")};
    saveAsCommand(window);
    window.type(Parameter::B, "1500");
    saveCommand(window);
    EXPECT_EQ(window.save.openings, 1);
    EXPECT_EQ(readBytes(folder.file("design.dat")).substr(0, 6), "1500\r\n");
    EXPECT_EQ(folder.listing(), "design.dat;");
}

TEST_F(FileCommands, FailedSaveKeepsTheOldFileAndShowsTheNameItWillWrite) {
    const std::string path = folder.file("design.dat");
    writeBytes(path, designFile());
    FullDisk fullDisk;
    window.ops = &fullDisk;
    window.save.answers = {path};

    try {
        saveAsCommand(window);
        FAIL() << "no failure";
    } catch (const FileError& error) {
        EXPECT_STREQ(error.what(), "E/A-Fehler 28");
    }
    EXPECT_EQ(readBytes(path), designFile());
    EXPECT_EQ(folder.listing(), "design.dat;");
    EXPECT_EQ(window.fileNameLabel, path);
    EXPECT_EQ(window.currentFileName, path);

    // The next Save tries the same file again.
    window.ops = &systemWriteOps();
    saveCommand(window);
    EXPECT_EQ(window.save.openings, 1);
    EXPECT_EQ(readBytes(path), startFileBytes);
    EXPECT_EQ(window.fileNameLabel, path);
}

TEST_F(FileCommands, SaveAsIntoAMissingFolder) {
    window.save.answers = {folder.file("nowhere/design.dat")};
    try {
        saveAsCommand(window);
        FAIL() << "no failure";
    } catch (const FileError& error) {
        EXPECT_STREQ(error.what(), "Ungültiger Dateiname");
    }
    EXPECT_EQ(window.fileNameLabel, folder.file("nowhere/design.dat"));
    EXPECT_EQ(folder.listing(), "");
}

TEST_F(FileCommands, FilterPatternIsNeverWritten) {
    window.save.answers = {"*.dat"};
    saveAsCommand(window);
    saveCommand(window);
    EXPECT_EQ(window.currentFileName, "*.dat");
    EXPECT_EQ(window.fileNameLabel, "*.dat");
    EXPECT_EQ(folder.listing(), "");
}

// Without a tailplane the recalculation zeroes the six tailplane values and
// no longer reads Rh; Save still writes what every field shows, so trying a
// design as a flying wing loses nothing.
TEST_F(FileCommands, SaveWritesWhatTheFieldsShowAlsoWhereTheRecalculationSkipsThem) {
    window.type(Parameter::Bh, "0");
    window.type(Parameter::Rh, "400");
    window.type(Parameter::Lih, "159.6");
    ASSERT_EQ(window.parameters.Lih, 0);
    window.save.answers = {folder.file("tailless.dat")};
    saveCommand(window);
    EXPECT_EQ(readBytes(folder.file("tailless.dat")),
              "1300\r\n   0\r\n 220\r\n 210\r\n   0\r\n -30\r\n   0\r\n   0\r\n"
              "  50\r\n 160\r\n 110\r\n  40\r\n  20\r\n  30\r\n 400\r\n");
}

TEST_F(FileCommands, SaveOfAFieldBeyondTheDoubleRangeWritesNothing) {
    const std::string path = folder.file("design.dat");
    writeBytes(path, designFile());
    window.save.answers = {path};
    saveAsCommand(window);
    // Without a tailplane the recalculation never reads the gap's field.
    window.type(Parameter::Bh, "0");
    window.type(Parameter::Rh, "1e400");
    try {
        saveCommand(window);
        FAIL() << "no fault";
    } catch (const ArithmeticFault& fault) {
        EXPECT_STREQ(fault.what(), "Gleitkommaüberlauf");
    }
    EXPECT_EQ(readBytes(path), startFileBytes);
    EXPECT_EQ(folder.listing(), "design.dat;");
}

} // namespace
} // namespace kelvane
