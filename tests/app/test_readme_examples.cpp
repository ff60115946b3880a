// SPDX-License-Identifier: GPL-3.0-or-later
// Every example of kelvane-calc in README.md, run exactly as printed and in
// the README's order, as a reader following it in one new folder would: each
// indented block that starts with "$ kelvane-calc" runs there, among the files
// the examples before it wrote and those the README has shown (a block after
// a line ending in "`NAME`:", written when it is shown), and what the shell
// prints, commands included, must be the block.
#include "tests/support/shell.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kelvane::testing::runShell;
using kelvane::testing::shellWord;
using kelvane::testing::TempFolder;

struct Block {
    std::string shownAs; // the file name the line before the block gives, if any
    std::string text;    // its lines without the indent, each ended by a line feed
};

// The file name a line ending in "`NAME`:" gives, or "" (NAME has a dot and
// holds only letters, digits, '_', '.' and '-').
std::string shownFileName(const std::string& line) {
    if (!line.ends_with("`:")) {
        return "";
    }
    const std::size_t end = line.size() - 2;
    const std::size_t start = line.rfind('`', end - 1);
    if (start == std::string::npos) {
        return "";
    }
    const std::string name = line.substr(start + 1, end - start - 1);
    const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.' || c == '-';
    });
    return plain && name.find('.') != std::string::npos ? name : "";
}

std::vector<Block> indentedBlocks(const std::string& markdown) {
    std::vector<Block> blocks;
    std::istringstream lines(markdown);
    std::string previous; // the last line outside a block that was not blank
    bool inBlock = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("    ", 0) == 0) {
            if (!inBlock) {
                blocks.push_back({shownFileName(previous), ""});
                inBlock = true;
            }
            blocks.back().text += line.substr(4) + "\n";
            continue;
        }
        inBlock = false;
        if (!line.empty()) {
            previous = line;
        }
    }
    return blocks;
}

// The block's commands as a shell script that echoes each one with its
// prompt before running it, so that its output is the block itself when the
// README tells the truth. `$?` reaches each command from the one before.
std::string transcriptScript(const std::string& block) {
    std::string script = "exec 2>&1\nstatus=0\n";
    std::istringstream lines(block);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("$ ", 0) == 0) {
            script += "printf '%s\\n' " + shellWord(line) + "\n(exit $status); " + line.substr(2) +
                      "\nstatus=$?\n";
        }
    }
    return script;
}

// A folder whose kelvane-calc is this build's, run through the emulator of a
// cross build.
class CalculatorOnPath {
public:
    CalculatorOnPath() {
        std::string command = "exec";
        std::istringstream emulator(KELVANE_CALC_EMULATOR);
        for (std::string word; std::getline(emulator, word, '|');) {
            command += " " + shellWord(word);
        }
        const fs::path program = folder_.path() / "kelvane-calc";
        std::ofstream(program) << "#!/bin/sh\n"
                               << command << " " << shellWord(KELVANE_CALC_PATH) << " \"$@\"\n";
        fs::permissions(program, fs::perms::owner_all);
    }
    std::string folder() const { return folder_.path().string(); }

private:
    TempFolder folder_;
};

std::string runIn(const fs::path& folder, const std::string& script) {
    static const CalculatorOnPath calculator;
    const fs::path file = folder / ".example.sh";
    std::ofstream(file) << script;
    const std::string command = "cd " + shellWord(folder.string()) +
                                " && PATH=" + shellWord(calculator.folder()) +
                                ":\"$PATH\" sh .example.sh";
    std::string output = runShell(command).output;
    fs::remove(file);
    return output;
}

TEST(ReadmeExamples, PrintWhatTheReadmeShows) {
    std::ifstream readme(KELVANE_SOURCE_DIR "/README.md", std::ios::binary);
    ASSERT_TRUE(readme) << KELVANE_SOURCE_DIR "/README.md";
    const std::string markdown{std::istreambuf_iterator<char>(readme), {}};

    const TempFolder folder;
    int examples = 0;
    for (const Block& block : indentedBlocks(markdown)) {
        if (!block.shownAs.empty()) {
            std::ofstream(folder.path() / block.shownAs, std::ios::binary) << block.text;
            continue;
        }
        if (block.text.rfind("$ kelvane-calc", 0) != 0) {
            continue;
        }
        ++examples;
        SCOPED_TRACE(block.text.substr(0, block.text.find('\n')));
        EXPECT_EQ(runIn(folder.path(), transcriptScript(block.text)), block.text);
    }
    // A README without examples, or a parser that finds none, proves nothing.
    EXPECT_GT(examples, 0);
}

} // namespace
