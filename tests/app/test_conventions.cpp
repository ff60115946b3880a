// SPDX-License-Identifier: GPL-3.0-or-later
// kelvane-calc as a Unix tool: option forms, standard output as a target of
// --save and --preview, its checks before anything is written, and the
// window's fault for a design whose drawing faults.
#include "tests/app/calcrun.h"
#include "tests/app/pngreader.h"
#include "tests/support/tempfolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kelvane::testing::Outcome;
using kelvane::testing::readFile;
using kelvane::testing::runCalc;
using kelvane::testing::RunSetup;
using kelvane::testing::Stdout;
using kelvane::testing::writeFile;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Runs the command-line calculator with chosen arguments and checks its exit status, standard
// output and error text against exact expectations. A RunSetup decides what standard input holds
// and whether standard output is a pipe, a file, a terminal or open for reading only; runCalc
// returns the Outcome the tests compare. Files a run may write go to a temporary folder made
// inside the test, so its contents can be inspected afterwards. This constant holds the bytes
// expected from saving the unchanged start design.
const std::string startFile(kelvane::testing::startFileBytes);

// Pairs of command lines that mean the same.
TEST(Options, EqualsFormsAndShortNamesMeanTheSame) {
    // The last pair shows that the version request wins over valid options before it: the language
    // and the set value leave no trace in the output.
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> pairs = {
        {{"--lang=de", "--set=B=1000"}, {"--lang", "de", "--set", "B=1000"}},
        {{"--sweep=Rh=300:320:10", "--csv"}, {"--sweep", "Rh=300:320:10", "--csv"}},
        {{"--margin=12", "--cg=80", "--json"}, {"--margin", "12", "--cg", "80", "--json"}},
        {{"-h"}, {"--help"}},
        {{"-V"}, {"--version"}},
        {{"--lang=de", "--set=B=1000", "-V"}, {"--version"}},
    };
    for (const auto& [one, other] : pairs) {
        const Outcome a = runCalc(one);
        const Outcome b = runCalc(other);
        EXPECT_EQ(a.status, 0) << a.err;
        EXPECT_EQ(a.out, b.out) << ::testing::PrintToString(one);
        // Without this, two runs that both print nothing would count as agreeing.
        EXPECT_THAT(a.out, Not(IsEmpty()));
    }
}

// After "--" every argument is a FILE, even one that starts with a dash.
TEST(Options, DoubleDashEndsTheOptions) {
    // "--csv" stands before the "--" and still works as an option. The two names behind it are
    // looked for as files, each missing one gets its own line, and the CSV header is printed all
    // the same.
    const Outcome run = runCalc({"--csv", "--", "--json", "-V"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "kelvane-calc: --json: Datei nicht gefunden.\n"
                       "kelvane-calc: -V: Datei nicht gefunden.\n");
    EXPECT_THAT(run.out, StartsWith("name,B,"));
}

// "@name" stands for a file of that name in the test's folder.
std::vector<std::string> inFolder(const std::vector<std::string>& given,
                                  const kelvane::testing::TempFolder& dir) {
    std::vector<std::string> args;
    args.reserve(given.size());
    for (const std::string& arg : given) {
        // rfind with position 0 tests only the start of the argument, so the "@" must be its first
        // character: "@a.dat" becomes the path of a.dat in the folder.
        args.push_back(arg.rfind('@', 0) == 0 ? dir.file(arg.substr(1)) : arg);
    }
    return args;
}

// One refused command line. The name becomes part of the test's name, so GoogleTest wants it
// unique and without spaces or punctuation; the reason is a piece of the expected message, not all
// of it.
struct Refusal {
    const char* name;
    std::vector<std::string> args;
    const char* reason;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Refusal; without it a failing case would be printed as raw bytes.
void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.name;
}

class Refusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refusals, OneLineAndExitTwoBeforeAnythingIsWritten) {
    kelvane::testing::TempFolder dir;
    const Outcome run = runCalc(inFolder(GetParam().args, dir));
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.out, IsEmpty());
    EXPECT_THAT(run.err, HasSubstr(GetParam().reason));
    // The first line end must be the last character, which means exactly one line. An empty
    // message would slip through, as npos equals 0 - 1, but the check for the reason above already
    // fails on it.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_TRUE(fs::is_empty(dir.path())) << "a file was written";
}

// Each case breaks one rule and is otherwise plain. SweepsBeyondCounting needs its three sweeps:
// each gives 1,000,000,000 designs, so two make 10^18, which a 64-bit count still holds, and three
// make 10^27, which it does not. MarginBeyondADouble is written as a proper number, but 1e400 lies
// above the largest double, about 1.8e308. SweepStepAway goes from 2 to 1 with a step of +1 and
// would never arrive.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Refusals,
    ::testing::Values(
        Refusal{"ArgumentAfterVersion", {"--version", "extra"}, "unexpected argument 'extra'"},
        Refusal{"ArgumentAfterHelp", {"-h", "extra"}, "unexpected argument 'extra'"},
        Refusal{"SaveTwice", {"--save", "@a.dat", "--save", "@b.dat"}, "--save given twice"},
        Refusal{"PreviewTwice", {"--preview=@a.png", "--preview=@b.png"}, "--preview given twice"},
        Refusal{"LanguageTwice", {"--lang", "de", "--lang=en"}, "--lang given twice"},
        Refusal{"TableTwice", {"--table", "@a.csv", "--table", "@b.csv"}, "--table given twice"},
        Refusal{"TwoFormats", {"--json", "--csv"}, "--csv and another of --json"},
        Refusal{"ValueForAFlag", {"--json=yes"}, "--json takes no value"},
        Refusal{"UnknownShortOption", {"-x"}, "unknown option '-x'"},
        Refusal{"TableAndFiles", {"--table", "@t.csv", "@a.dat"}, "--table and FILE"},
        Refusal{"SaveOfManyDesigns", {"--save", "@a.dat", "--sweep", "Rh=1:2:1"}, "one design"},
        Refusal{"PreviewOfManyFiles", {"--preview", "@a.png", "x.dat", "y.dat"}, "one design"},
        Refusal{"StandardInputTwice", {"-", "-"}, "standard input (-) can be read only once"},
        Refusal{"SweepAndSetOfOneField", {"--set=Rh=1", "--sweep=Rh=1:2:1"}, "Rh given to both"},
        Refusal{
            "SweepTwice", {"--sweep=Rh=1:2:1", "--sweep=Rh=3:4:1"}, "--sweep of Rh given twice"},
        Refusal{"SweepWithoutStep", {"--sweep", "Rh=1:2"}, "FROM, TO and STEP"},
        Refusal{"SweepOfNoNumber", {"--sweep", "Rh=a:b:c"}, "FROM, TO and STEP"},
        Refusal{"SweepStepZero", {"--sweep", "Rh=1:2:0"}, "STEP must lead from FROM to TO"},
        Refusal{"SweepStepAway", {"--sweep", "Rh=2:1:1"}, "STEP must lead from FROM to TO"},
        Refusal{"SweepOfUnknownField", {"--sweep", "X=1:2:1"}, "unknown parameter name 'X'"},
        Refusal{"SweepsBeyondCounting",
                {"--sweep=B=0:999999999:1", "--sweep=Rh=0:999999999:1", "--sweep=Li=0:999999999:1"},
                "the sweeps give more designs than can be counted"},
        Refusal{"MarginOfNoNumber", {"--margin", "ten"}, "--margin takes a number, got 'ten'"},
        Refusal{"MarginBeyondADouble", {"--margin=1e400"}, "--margin takes a number"},
        Refusal{"CgEmpty", {"--cg="}, "--cg takes a number, got ''"},
        Refusal{"SaveAndPreviewToStandardOutput",
                {"--save", "-", "--preview", "-"},
                "--save and --preview both name standard output"},
        Refusal{"ReportBesideASaveToStandardOutput",
                {"--json", "--save", "/dev/stdout"},
                "--save names standard output, where the report asked for goes too"},
        Refusal{"CsvBesideAPreviewToStandardOutput",
                {"--preview=-", "--csv"},
                "--preview names standard output, where the report asked for goes too"}),
    [](const auto& info) { return std::string(info.param.name); });

// A save to standard output writes the design there in place, alone: the
// results table does not go there too, and nothing renames over it.
TEST(StandardOutput, ASaveThereWritesTheDesignInPlace) {
    // Three spellings of the same place, each tried on a pipe and on a redirected file.
    for (const std::string target : {"-", "/dev/stdout", "/proc/self/fd/1"}) {
        RunSetup pipe;
        pipe.stdoutTo = Stdout::Pipe;
        const Outcome piped = runCalc({"--save", target}, pipe);
        EXPECT_EQ(piped.status, 0) << piped.err;
        EXPECT_EQ(piped.out, startFile) << target;

        kelvane::testing::TempFolder dir;
        const std::string out = dir.file("out.txt");
        // The file has to exist before the run, so that its inode can be compared afterwards.
        writeFile(out, "");
        struct stat before {};
        ASSERT_EQ(stat(out.c_str(), &before), 0);
        RunSetup file;
        file.stdoutPath = out;
        const Outcome redirected = runCalc({"--save", target, "--set", "B=1400"}, file);
        EXPECT_EQ(redirected.status, 0) << redirected.err;
        struct stat after {};
        ASSERT_EQ(stat(out.c_str(), &after), 0);
        // Writing in place keeps the inode; a temporary file renamed to this path would bring its
        // own.
        EXPECT_EQ(after.st_ino, before.st_ino) << target << ": renamed over";
        // Only the first four bytes differ from the start design, where 1400 now stands for B.
        // Comparing the whole file also shows that no results table follows the design.
        EXPECT_EQ(readFile(out), "1400" + startFile.substr(4)) << target;
    }
}

// The file the shell leads standard output to, named once more, is the same place.
TEST(StandardOutput, TheRedirectedFileByNameIsStandardOutputToo) {
    kelvane::testing::TempFolder dir;
    const std::string out = dir.file("out.txt");
    RunSetup file;
    file.stdoutPath = out;
    // The target is a plain path here, so the run can know it as standard output only by finding
    // that both lead to the same file.
    EXPECT_EQ(runCalc({"--save", out}, file).status, 0);
    EXPECT_EQ(readFile(out), startFile);
    // With a report asked for as well, two outputs would share one file, which is refused as it is
    // for "-".
    EXPECT_EQ(runCalc({"--save", out, "--jsonl"}, file).status, 2);
}

TEST(StandardOutput, APreviewThereIsThePngAndATerminalIsRefused) {
    kelvane::testing::TempFolder dir;
    const std::string png = dir.file("p.png");
    // The preview written to a named file serves as the reference for the piped one.
    ASSERT_EQ(runCalc({"--preview", png}).status, 0);
    RunSetup pipe;
    pipe.stdoutTo = Stdout::Pipe;
    const Outcome piped = runCalc({"--preview", "-"}, pipe);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, readFile(png));
    // Equal bytes alone would also pass if both files were broken alike; the reader checks the
    // signature, the chunk CRCs and the size of the image data.
    EXPECT_THAT(kelvane::testing::readPng(piped.out).error, IsEmpty());

    RunSetup terminal;
    terminal.stdoutTo = Stdout::Terminal;
    const Outcome refused = runCalc({"--preview", "-"}, terminal);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "kelvane-calc: --preview names standard output, which is a terminal\n");
}

// Standard output open for reading only fails its check before the first
// file is written, in every mode.
TEST(StandardOutput, ReadOnlyFailsBeforeAnyFileIsWritten) {
    // Covers runs that write files, runs that only print, and the help text, since the same check
    // has to come first in all of them.
    const std::vector<std::vector<std::string>> runs = {
        {"--save", "@out.dat"},
        {"--preview", "@out.png", "--json"},
        {"--save", "@out.dat", "--preview", "@out.png"},
        {"--csv", "--sweep", "Rh=1:3:1"},
        {"--help"},
    };
    for (const std::vector<std::string>& given : runs) {
        kelvane::testing::TempFolder dir;
        const std::vector<std::string> args = inFolder(given, dir);
        RunSetup readOnly;
        readOnly.stdoutTo = Stdout::ReadOnly;
        // The file that stands in for standard output lies in the inspected folder itself, which
        // is why the count below expects one entry and not none.
        readOnly.stdoutPath = dir.file("stdout");
        const Outcome run = runCalc(args, readOnly);
        EXPECT_EQ(run.status, 2) << ::testing::PrintToString(given);
        // On Linux 9 is EBADF, the error for writing to a descriptor that is not open for writing.
        EXPECT_EQ(run.err, "kelvane-calc: standard output: E/A-Fehler 9.\n");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
            << ::testing::PrintToString(given) << ": a file was written";
    }
}

// A full disk while designs stream ends the run at once, with one message.
TEST(StandardOutput, AFailedWriteStopsTheStream) {
    RunSetup full;
    // This Linux device opens normally but fails each write with ENOSPC, number 28, so the error
    // appears only once output is really written.
    full.stdoutPath = "/dev/full";
    // The sweep asks for a million designs. A run that went on after the failure could repeat its
    // message for the later ones, so the exact comparison with a single line below shows that it
    // stopped.
    const Outcome run = runCalc({"--jsonl", "--sweep", "B=1:1000000:1"}, full);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "kelvane-calc: standard output: E/A-Fehler 28.\n");
}

// The drawing is part of every run: a design whose preview faults gives the
// window's message and status 1, with a preview asked for or not.
TEST(WindowsAnswer, ADrawingFaultIsAFaultWithOrWithoutAPreview) {
    kelvane::testing::TempFolder dir;
    const std::string png = dir.file("p.png");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--set", "Rh=1e20"},
          std::vector<std::string>{"--set", "Rh=1e20", "--preview", png},
          std::vector<std::string>{"--set", "Rh=1e20", "--json"}}) {
        const Outcome run = runCalc(args);
        EXPECT_EQ(run.status, 1) << ::testing::PrintToString(args);
        // For a single design the message stands alone, without the program's name in front.
        EXPECT_EQ(run.err, "Ungültige Gleitkommaoperation.\n");
    }
    // The second command line named this file, so the fault must have come before the preview was
    // written.
    EXPECT_FALSE(fs::exists(png));
    RunSetup table;
    // The first line names the column and the next two are designs: 360 draws, 1e20 faults. The
    // message says 2 because it counts designs; counting the lines of the table would give 3. One
    // good design beside the faulty one does not change status 1.
    table.stdinBytes = "Rh\n360\n1e20\n";
    const Outcome many = runCalc({"--csv", "--table", "-"}, table);
    EXPECT_EQ(many.status, 1);
    EXPECT_EQ(many.err, "kelvane-calc: 2: Ungültige Gleitkommaoperation.\n");
}

} // namespace
