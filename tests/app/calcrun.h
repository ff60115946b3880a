// SPDX-License-Identifier: GPL-3.0-or-later
// kelvane-calc run as a process, with its standard streams led where a test
// wants them: what it printed, what it wrote to standard error, how it
// ended and how much memory it took.
#pragma once

#include "tests/app/jsonreader.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kelvane::testing {

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Where the process's standard output leads.
enum class Stdout {
    File,     // a file that is read back, or stdoutPath
    Closed,   // no descriptor 1
    ReadOnly, // a file open for reading only
    Pipe,     // a pipe that the test reads to its end
    Terminal, // a pseudo-terminal
};

// Where the process's standard streams lead, and its limits.
struct RunSetup {
    std::optional<std::string> stdinPath;  // default: /dev/null
    std::optional<std::string> stdinBytes; // through a pipe
    std::optional<std::string> stdoutPath; // with Stdout::File: not read back
    Stdout stdoutTo = Stdout::File;
    std::optional<rlim_t> fileSizeLimit; // writes beyond it fail with EFBIG
    std::optional<rlim_t> memoryLimit;   // address space: a run beyond it fails
};

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
    long peakKilobytes = 0; // the process's peak resident memory
};

namespace detail {

struct ChildStreams {
    int in = -1, out = -1, err = -1;
};

// What the child's descriptor 1 becomes, opened in the parent; -1 for none.
// `keep` is the parent's end of a pipe or terminal, else -1.
inline int openStdout(const RunSetup& setup, const std::string& outPath, int& keep) {
    keep = -1;
    switch (setup.stdoutTo) {
    case Stdout::File:
        return open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    case Stdout::Closed:
        return -1;
    case Stdout::ReadOnly:
        close(open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
        return open(outPath.c_str(), O_RDONLY | O_CLOEXEC);
    case Stdout::Pipe: {
        int fds[2] = {-1, -1};
        EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
        keep = fds[0];
        return fds[1];
    }
    case Stdout::Terminal: {
        keep = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        EXPECT_GE(keep, 0);
        EXPECT_EQ(grantpt(keep), 0);
        EXPECT_EQ(unlockpt(keep), 0);
        return open(ptsname(keep), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    }
    return -1;
}

// Reads a pipe to its end, or until the deadline.
inline std::string readToEnd(int fd, std::chrono::steady_clock::time_point deadline) {
    std::string bytes;
    char buffer[65536];
    pollfd waiting{fd, POLLIN, 0};
    while (std::chrono::steady_clock::now() < deadline && poll(&waiting, 1, 100) >= 0) {
        if (waiting.revents == 0) {
            continue;
        }
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

// The calculator's command line, through the emulator of a cross build.
inline std::vector<std::string> commandLine(const std::vector<std::string>& args) {
    std::vector<std::string> words;
    std::istringstream emulator(KELVANE_CALC_EMULATOR);
    for (std::string word; std::getline(emulator, word, '|');) {
        words.push_back(word);
    }
    words.emplace_back(KELVANE_CALC_PATH);
    words.insert(words.end(), args.begin(), args.end());
    return words;
}

// Starts the program with the child's streams, closing them in the parent.
inline pid_t start(std::vector<std::string> words, ChildStreams child, const RunSetup& setup) {
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec. Every other
        // descriptor of the test closes on exec, so a pipe ends when the
        // test closes its end.
        dup2(child.in, 0);
        dup2(child.err, 2);
        if (child.out >= 0) {
            dup2(child.out, 1);
        } else {
            close(1);
        }
        if (setup.fileSizeLimit) {
            const rlimit limit{*setup.fileSizeLimit, *setup.fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of killing
        }
        if (setup.memoryLimit) {
            const rlimit limit{*setup.memoryLimit, *setup.memoryLimit};
            setrlimit(RLIMIT_AS, &limit);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    for (const int fd : {child.in, child.out, child.err}) {
        if (fd >= 0) {
            close(fd);
        }
    }
    if (pid < 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
    }
    return pid;
}

// The exit status and resource use; a run past the deadline is killed.
inline int waitFor(pid_t pid, std::chrono::steady_clock::time_point deadline, rusage& usage) {
    int wstatus = 0;
    while (wait4(pid, &wstatus, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            wait4(pid, &wstatus, 0, &usage);
            ADD_FAILURE() << "kelvane-calc did not end within four minutes";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

} // namespace detail

// Runs the calculator; a run that has not ended after four minutes is killed and
// reported, so that a hang fails instead of stalling the suite.
inline Outcome runCalc(const std::vector<std::string>& args, const RunSetup& setup = {}) {
    TempFolder dir;
    const std::string outPath = setup.stdoutPath.value_or((dir.path() / "out").string());
    const std::string errPath = (dir.path() / "err").string();
    int stdinPipe[2] = {-1, -1};
    if (setup.stdinBytes && pipe2(stdinPipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    detail::ChildStreams child;
    child.in = setup.stdinBytes
                   ? stdinPipe[0]
                   : open(setup.stdinPath.value_or("/dev/null").c_str(), O_RDONLY | O_CLOEXEC);
    int parentOut = -1;
    child.out = detail::openStdout(setup, outPath, parentOut);
    child.err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t pid = detail::start(detail::commandLine(args), child, setup);
    Outcome run;
    if (pid < 0) {
        return run;
    }
    if (setup.stdinBytes) {
        const std::string& bytes = *setup.stdinBytes;
        EXPECT_EQ(write(stdinPipe[1], bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
        close(stdinPipe[1]);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(4);
    if (setup.stdoutTo == Stdout::Pipe) {
        run.out = detail::readToEnd(parentOut, deadline);
    }
    rusage usage{};
    run.status = detail::waitFor(pid, deadline, usage);
    if (parentOut >= 0) {
        close(parentOut);
    }
    run.peakKilobytes = usage.ru_maxrss;
    if (setup.stdoutTo == Stdout::File && !setup.stdoutPath) {
        run.out = readFile(outPath);
    }
    run.err = readFile(errPath);
    return run;
}

inline JsonValue parseJson(const std::string& text) {
    const std::optional<JsonValue> value = JsonReader::read(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(JsonValue{});
}

} // namespace kelvane::testing
