// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests of saving share: write calls that fail at a chosen step, a
// save as another user, and a file's status.
#pragma once

#include "files/fileio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelvane::testing {

inline FileError replaceError(const std::string& path) {
    try {
        replaceFileContents(path, "new");
    } catch (const FileError& error) {
        return error;
    }
    throw std::logic_error("replaced " + path);
}

inline mode_t permissionsOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// Write calls that fail once at a chosen point, as a full disk or a failing
// drive would; the calls after it, those that put the old bytes back among
// them, go through.
class FailingOps : public WriteOps {
public:
    enum class Step { FirstWrite, LaterWrite, Flush, Truncate, Close, Rename, Never };
    explicit FailingOps(Step step) : step_(step) {}

    ssize_t write(int fd, const void* data, std::size_t size) override {
        ++writes;
        if (failsNow(Step::FirstWrite) || (writes > 1 && failsNow(Step::LaterWrite))) {
            return fail(ENOSPC);
        }
        // Short writes: at most 3 bytes per call.
        return WriteOps::write(fd, data, std::min<std::size_t>(size, 3));
    }
    int fsync(int fd) override { return failsNow(Step::Flush) ? fail(EIO) : WriteOps::fsync(fd); }
    int truncate(int fd, off_t length) override {
        return failsNow(Step::Truncate) ? fail(EFBIG) : WriteOps::truncate(fd, length);
    }
    int close(int fd) override {
        if (!failsNow(Step::Close)) {
            return WriteOps::close(fd);
        }
        WriteOps::close(fd);
        return fail(EDQUOT);
    }
    int rename(const char* from, const char* to) override {
        return failsNow(Step::Rename) ? fail(EXDEV) : WriteOps::rename(from, to);
    }

    int writes = 0;

private:
    bool failsNow(Step step) {
        if (step_ != step || failed_) {
            return false;
        }
        failed_ = true;
        return true;
    }
    static int fail(int error) {
        errno = error;
        return -1;
    }
    Step step_;
    bool failed_ = false;
};

struct FailureCase {
    const char* name;
    FailingOps::Step step;
    const char* message;
};

inline void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

// Saves `bytes` to `path` with the writes failing as `c` says; the save must
// fail with its message.
inline void expectFailedSave(const std::string& path, const std::string& bytes,
                             const FailureCase& c) {
    FailingOps ops(c.step);
    try {
        replaceFileContents(path, bytes, ops);
        ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
        EXPECT_STREQ(error.what(), c.message);
    }
}

// The failures of writing and flushing, in either way of saving.
inline const FailureCase firstWrite{"FirstWrite", FailingOps::Step::FirstWrite, "E/A-Fehler 28"};
inline const FailureCase laterWrite{"LaterWrite", FailingOps::Step::LaterWrite, "E/A-Fehler 28"};
inline const FailureCase flush{"Flush", FailingOps::Step::Flush, "E/A-Fehler 5"};

// Runs `body` in a child process as a user who is not the file's owner and
// gives its exit status. Root may write any file, so root drops to "nobody".
inline int runAsOtherUser(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(100);
        }
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

// Saves as a user who is not the file's owner; the error number, 0 when saved.
inline int saveAsOtherUser(const std::string& target, const std::string& bytes) {
    return runAsOtherUser([&] {
        try {
            replaceFileContents(target, bytes);
            return 0;
        } catch (const FileError& error) {
            return error.systemError();
        }
    });
}

inline struct stat statusOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info;
}

} // namespace kelvane::testing
