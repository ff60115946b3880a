// SPDX-License-Identifier: GPL-3.0-or-later
// The manual page and the bash completion against the calculator's own
// option table, fields and languages: an option added to the program and not
// to them fails here.
#include "app/grid.h"
#include "app/options.h"
#include "tests/support/tempfolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kelvane::cli {
namespace {

const std::string dataDir = KELVANE_SOURCE_DIR "/data/";

// The part of the manual page from a section heading to the next one.
std::string section(const std::string& page, const std::string& heading) {
    const std::size_t start = page.find("\n.SH " + heading + "\n");
    EXPECT_NE(start, std::string::npos) << heading;
    const std::size_t end = page.find("\n.SH ", start + 1);
    return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// "--sweep" as the page writes it.
std::string roff(const std::string& option) {
    std::string escaped;
    for (const char c : option) {
        escaped += c == '-' ? "\\-" : std::string(1, c);
    }
    return escaped;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// `option` as a whole word of `line`: not followed by more of a name.
bool names(const std::string& line, const std::string& option) {
    const std::string word = roff(option);
    for (std::size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if (end == line.size() || std::string(" =\",").find(line[end]) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(ManualPage, DescribesEveryOptionAndShowsItInAnExample) {
    const std::string page = testing::readBytes(dataDir + "kelvane-calc.1");
    const std::vector<std::string> options = linesOf(section(page, "OPTIONS"));
    const std::vector<std::string> examples = linesOf(section(page, "EXAMPLES"));
    std::vector<std::string> all = optionNames();
    all.insert(all.end(), {"-h", "-V"});
    for (const std::string& option : all) {
        // An item of its own: a tag line after ".TP" that names it.
        bool item = false;
        for (std::size_t i = 1; i < options.size(); ++i) {
            item = item || (options[i - 1] == ".TP" && names(options[i], option));
        }
        EXPECT_TRUE(item) << option << " has no item in OPTIONS";
        EXPECT_TRUE(std::any_of(examples.begin(), examples.end(),
                                [&](const std::string& line) {
                                    return line.rfind("kelvane-calc ", 0) == 0 &&
                                           names(line, option);
                                }))
            << option << " is in no example";
    }
}

// What the completion offers after the words typed, through bash itself.
std::vector<std::string> completions(const std::string& typed) {
    const std::string script = "source '" + dataDir + "kelvane-calc.bash'; " +
                               "read -ra COMP_WORDS <<< 'kelvane-calc " + typed + "'; " +
                               (typed.empty() || typed.back() == ' ' ? "COMP_WORDS+=(''); " : "") +
                               "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _kelvane_calc; " +
                               "printf '%s\\n' \"${COMPREPLY[@]}\"";
    testing::TempFolder dir;
    const std::string scriptFile = dir.file("complete.sh");
    testing::writeBytes(scriptFile, script);
    FILE* pipe = popen(("bash '" + scriptFile + "'").c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::vector<std::string> words;
    char line[256];
    while (pipe && fgets(line, sizeof line, pipe)) {
        std::string word(line);
        word.erase(word.find_last_not_of('\n') + 1);
        if (!word.empty()) {
            words.push_back(word);
        }
    }
    if (pipe) {
        EXPECT_EQ(pclose(pipe), 0);
    }
    std::sort(words.begin(), words.end());
    return words;
}

TEST(BashCompletion, OffersTheProgramsOptionsFieldsAndLanguages) {
    std::vector<std::string> options = optionNames();
    options.insert(options.end(), {"-h", "-V", "--"});
    std::sort(options.begin(), options.end());
    EXPECT_EQ(completions("-"), options);

    std::vector<std::string> fields;
    for (const std::string_view name : fieldNames()) {
        fields.push_back(std::string(name) + "=");
    }
    std::sort(fields.begin(), fields.end());
    EXPECT_EQ(completions("--set "), fields);
    EXPECT_EQ(completions("--sweep="), fields);
    EXPECT_EQ(completions("--set V"), (std::vector<std::string>{"Va=", "Vah=", "Vk=", "Vkh="}));

    std::vector<std::string> codes;
    for (const std::string_view code : languageCodeWords(shippedTable())) {
        codes.emplace_back(code);
    }
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(completions("--lang "), codes);
}

} // namespace
} // namespace kelvane::cli
