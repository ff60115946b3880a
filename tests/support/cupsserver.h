// SPDX-License-Identifier: GPL-3.0-or-later
// A print system of the test's own: a CUPS scheduler in a temporary folder,
// reached through its local socket, with queues that print into /dev/null.
// The print system's tools (cupsd, lpadmin, cupsreject, ...) come from
// Debian's cups-daemon and cups-client.
#pragma once

#include "tests/support/tempfolder.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kelvane::testing {

class CupsServer {
public:
    // Starts the scheduler and points this process's print clients (and the
    // tools it runs) at it through CUPS_SERVER.
    CupsServer() {
        // The backends, run as lp under root, read the jobs from the spool in it.
        std::filesystem::permissions(folder_.path(), std::filesystem::perms::owner_all |
                                                         std::filesystem::perms::group_read |
                                                         std::filesystem::perms::group_exec |
                                                         std::filesystem::perms::others_read |
                                                         std::filesystem::perms::others_exec);
        for (const char* sub : {"root/ppd", "spool", "cache", "state", "tmp", "log"}) {
            std::filesystem::create_directories(folder_.path() / sub);
        }
        // As root the scheduler runs its backends as lp; otherwise as the user.
        const bool root = ::geteuid() == 0;
        const passwd* user = ::getpwuid(::geteuid());
        const group* own = ::getgrgid(::getegid());
        if (!root && (user == nullptr || own == nullptr)) {
            throw std::runtime_error("no name for the user or the group");
        }
        const std::string account = root ? "lp" : user->pw_name;
        const std::string team = root ? "lp" : own->gr_name;
        const std::string systemTeam = root ? "root" : own->gr_name;
        writeBytes(file("root/cupsd.conf"),
                   "Listen " + socket() +
                       "\n"
                       "LogLevel warn\n"
                       "Browsing Off\n"
                       "WebInterface No\n"
                       // What was printed stays to be read.
                       "PreserveJobFiles Yes\n"
                       "DefaultAuthType None\n"
                       "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                       "<Policy default>\n<Limit All>\nOrder deny,allow\n"
                       "</Limit>\n</Policy>\n");
        writeBytes(file("root/cups-files.conf"),
                   "ServerRoot " + file("root") + "\nRequestRoot " + file("spool") + "\nCacheDir " +
                       file("cache") + "\nStateDir " + file("state") + "\nTempDir " + file("tmp") +
                       "\nAccessLog " + file("log/access_log") + "\nErrorLog " +
                       file("log/error_log") + "\nPageLog " + file("log/page_log") + "\nPrintcap " +
                       file("printcap") + "\nFileDevice Yes\nUser " + account + "\nGroup " + team +
                       "\nSystemGroup " + systemTeam + "\n");
        ::setenv("CUPS_SERVER", socket().c_str(), 1);
        scheduler_ = spawn({"/usr/sbin/cupsd", "-f", "-c", file("root/cupsd.conf"), "-s",
                            file("root/cups-files.conf")});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!answers()) {
            int status = 0;
            if (::waitpid(scheduler_, &status, WNOHANG) == scheduler_) {
                scheduler_ = -1;
                throw std::runtime_error("the scheduler ended: " + log());
            }
            if (std::chrono::steady_clock::now() > deadline) {
                throw std::runtime_error("the scheduler does not answer: " + log());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;
    ~CupsServer() {
        if (scheduler_ > 0) {
            ::kill(scheduler_, SIGTERM);
            int status = 0;
            ::waitpid(scheduler_, &status, 0);
        }
        ::unsetenv("CUPS_SERVER");
    }

    std::string socket() const { return file("cups.sock"); }

    // Adds an enabled, accepting queue that passes jobs unchanged to /dev/null.
    void addQueue(const std::string& name) {
        tool({"/usr/sbin/lpadmin", "-p", name, "-E", "-v", "file:///dev/null", "-m", "raw"});
    }

    // Runs one of the print system's tools on it (cupsreject NAME, ...).
    void tool(std::initializer_list<std::string> arguments) const {
        int status = 0;
        if (::waitpid(spawn(arguments), &status, 0) < 0 || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            throw std::runtime_error(*arguments.begin() + " failed: " + log());
        }
    }

    // The bytes the program sent as the job's one document.
    std::string jobDocument(int job) const {
        char name[32];
        std::snprintf(name, sizeof name, "spool/d%05d-001", job);
        return readBytes(file(name));
    }

    std::string log() const {
        try {
            return readBytes(file("log/error_log"));
        } catch (const std::runtime_error&) {
            return "(no log)";
        }
    }

private:
    std::string file(const std::string& name) const { return folder_.file(name); }

    bool answers() const {
        const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        socket().copy(address.sun_path, sizeof address.sun_path - 1);
        const bool connected =
            client >= 0 &&
            ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        if (client >= 0) {
            ::close(client);
        }
        return connected;
    }

    static pid_t spawn(std::initializer_list<std::string> arguments) {
        std::vector<std::string> texts(arguments);
        std::vector<char*> argv;
        for (std::string& text : texts) {
            argv.push_back(text.data());
        }
        argv.push_back(nullptr);
        pid_t pid = -1;
        if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            throw std::runtime_error("cannot start " + texts[0]);
        }
        return pid;
    }

    TempFolder folder_;
    pid_t scheduler_ = -1;
};

} // namespace kelvane::testing
