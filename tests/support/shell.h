// SPDX-License-Identifier: GPL-3.0-or-later
// Command lines run by the shell, as a user types them: a text quoted as one
// word, and a line's exit status and output.
#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace kelvane::testing {

// `text` as one word of the shell, whatever it holds.
inline std::string shellWord(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

struct ShellRun {
    int status = -1; // -1 where the shell did not start or was killed
    std::string output;
};

// Runs `line` with `sh -c`; its standard output only, unless the line sends
// its errors there too.
inline ShellRun runShell(const std::string& line) {
    ShellRun run;
    FILE* pipe = ::popen(line.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.output.append(buffer, count);
    }
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace kelvane::testing
