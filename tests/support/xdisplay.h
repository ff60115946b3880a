// SPDX-License-Identifier: GPL-3.0-or-later
// A desktop of the test's own: a virtual X display (Xvfb) of a given size
// with a window manager (openbox) on it, reached by the programs the test
// starts, stopped with them at the end. The desktop's tools (xwininfo, xprop
// from x11-utils, xdotool) ask it about windows and work its mouse.
#pragma once

#include "tests/support/tempfolder.h"

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <map>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace kelvane::testing {

// A started program, ended (and waited for) with this object.
class ChildProcess {
public:
    ChildProcess() = default;
    explicit ChildProcess(pid_t pid) : pid_(pid) {}
    ChildProcess(ChildProcess&& other) noexcept : pid_(std::exchange(other.pid_, -1)) {}
    ChildProcess& operator=(ChildProcess&& other) noexcept {
        if (this != &other) {
            end();
            pid_ = std::exchange(other.pid_, -1);
        }
        return *this;
    }
    ~ChildProcess() { end(); }

    pid_t pid() const { return pid_; }

    // Whether it has ended (and is then waited for).
    bool ended() {
        int status = 0;
        if (pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
        }
        return pid_ <= 0;
    }

    void end() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
};

class XDisplay {
public:
    XDisplay(int width, int height) {
        environment_ = inheritedEnvironment();
        environment_["HOME"] = folder_.path().string();
        // The server names its display when it is ready to take clients.
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        server_ = ChildProcess(spawn({"Xvfb", "-displayfd", "3", "-screen", "0",
                                      std::to_string(width) + "x" + std::to_string(height) + "x24",
                                      "-nolisten", "tcp", "-noreset"},
                                     environment_, folder_.file("xvfb.log"), ready[1]));
        ::close(ready[1]);
        const std::string number = readLine(ready[0], std::chrono::seconds(30));
        ::close(ready[0]);
        if (number.empty()) {
            throw std::runtime_error("Xvfb did not start: " + readLog("xvfb.log"));
        }
        environment_["DISPLAY"] = ":" + number;
        windowManager_ =
            ChildProcess(spawn({"openbox"}, environment_, folder_.file("openbox.log")));
        // Ready once it names itself on the root window.
        waitFor(std::chrono::seconds(30), [this] {
            if (windowManager_.ended()) {
                throw std::runtime_error("openbox ended: " + readLog("openbox.log"));
            }
            return run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).second.find("window id") !=
                   std::string::npos;
        });
    }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;
    ~XDisplay() {
        windowManager_.end();
        server_.end();
    }

    const std::string& name() const { return environment_.at("DISPLAY"); }

    // Starts a program on the display with these variables besides its own.
    ChildProcess start(std::initializer_list<std::string> arguments,
                       const std::map<std::string, std::string>& variables = {}) const {
        auto environment = environment_;
        for (const auto& [key, value] : variables) {
            environment[key] = value;
        }
        return ChildProcess(spawn(arguments, environment, folder_.file("programs.log")));
    }

    // Runs one of the desktop's tools to its end: its exit status and output.
    std::pair<int, std::string> run(std::initializer_list<std::string> arguments) const {
        int output[2];
        if (::pipe2(output, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        const pid_t tool = spawn(arguments, environment_, folder_.file("tools.log"), -1, output[1]);
        ::close(output[1]);
        std::string text;
        char buffer[4096];
        ssize_t count = 0;
        while ((count = ::read(output[0], buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<std::size_t>(count));
        }
        ::close(output[0]);
        int status = 0;
        ::waitpid(tool, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
    }

    // Polls `condition` every 20 ms until it holds; throws once `limit` has passed.
    template <typename Condition>
    static void waitFor(std::chrono::milliseconds limit, Condition condition) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) {
                throw std::runtime_error("timed out");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

private:
    static std::map<std::string, std::string> inheritedEnvironment() {
        std::map<std::string, std::string> variables;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text(*entry);
            const auto equals = text.find('=');
            if (equals != std::string::npos) {
                variables[text.substr(0, equals)] = text.substr(equals + 1);
            }
        }
        // Nothing of the session the test runs in.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM",
                                 "QT_SCALE_FACTOR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            variables.erase(name);
        }
        return variables;
    }

    // Starts `arguments` (found on PATH) with `environment`; its standard
    // error (and output, unless `output` is given) appends to `log`, and
    // `displayFd` becomes its descriptor 3.
    static pid_t spawn(std::initializer_list<std::string> arguments,
                       const std::map<std::string, std::string>& environment,
                       const std::string& log, int displayFd = -1, int output = -1) {
        std::vector<std::string> texts(arguments);
        std::vector<char*> argv;
        for (std::string& text : texts) {
            argv.push_back(text.data());
        }
        argv.push_back(nullptr);
        std::vector<std::string> entries;
        for (const auto& [key, value] : environment) {
            entries.push_back(key + "=" + value);
        }
        std::vector<char*> envp;
        for (std::string& entry : entries) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0600);
        if (output >= 0) {
            posix_spawn_file_actions_adddup2(&actions, output, 1);
        } else {
            posix_spawn_file_actions_adddup2(&actions, 2, 1);
        }
        if (displayFd >= 0) {
            posix_spawn_file_actions_adddup2(&actions, displayFd, 3);
        }
        pid_t pid = -1;
        const int error =
            ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) {
            throw std::runtime_error("cannot start " + texts[0] + ": " + std::strerror(error) +
                                     " (is it installed? scripts/setup.sh lists its package)");
        }
        return pid;
    }

    static std::string readLine(int fd, std::chrono::milliseconds limit) {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (line.empty() || line.back() != '\n') {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd waiting{fd, POLLIN, 0};
            char c = 0;
            if (left.count() <= 0 || ::poll(&waiting, 1, static_cast<int>(left.count())) <= 0 ||
                ::read(fd, &c, 1) != 1) {
                return {};
            }
            line += c;
        }
        line.pop_back();
        return line;
    }

    std::string readLog(const std::string& name) const {
        try {
            return readBytes(folder_.file(name));
        } catch (const std::runtime_error&) {
            return "(no log)";
        }
    }

    TempFolder folder_;
    std::map<std::string, std::string> environment_;
    ChildProcess server_;
    ChildProcess windowManager_;
};

} // namespace kelvane::testing
