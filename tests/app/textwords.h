// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator's text output compared by words, whatever the columns' widths.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace kelvane::testing {

// A line of text as its words, the runs of blanks between them dropped.
inline std::vector<std::string> wordsOf(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// A text as its lines, without their line ends.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace kelvane::testing
