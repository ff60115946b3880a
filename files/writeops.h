// SPDX-License-Identifier: GPL-3.0-or-later
// The calls through which a save reaches the disk, and how a replace ended.
#pragma once

#include "files/fileerror.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>

namespace kelvane {

// The calls through which a file's new contents reach the disk, the old
// bytes put back included. Tests replace them to fail the way a full disk or
// a failing drive would; each returns what the system call returns and sets
// errno the same way.
class WriteOps {
public:
    virtual ~WriteOps() = default;
    virtual ssize_t write(int fd, const void* data, std::size_t size);
    virtual int fsync(int fd);
    virtual int truncate(int fd, off_t length);
    virtual int close(int fd);
    virtual int rename(const char* from, const char* to);
    // A new file in `folder` without a name (O_TMPFILE), open for writing.
    virtual int openUnnamed(const char* folder);
    // How long a save waits for another save of the same file to end.
    virtual std::chrono::milliseconds lockPatience() const { return std::chrono::seconds(5); }
};

WriteOps& systemWriteOps();

// Writes all of `bytes` to an open descriptor, however short the single
// writes; false with errno set as soon as one fails or writes nothing
// (ENOSPC), an interrupted one (EINTR) too.
bool writeAll(int fd, std::string_view bytes, WriteOps& ops = systemWriteOps());

// How a replace of a file's contents ended.
class ReplaceResult {
public:
    enum class Ending {
        Done,    // the new contents are in place
        InPlace, // nothing changed: renaming cannot keep what the user had
        Failed,  // nothing changed, or the old bytes put back: error() says why
    };

    static ReplaceResult done() { return ReplaceResult(Ending::Done, std::nullopt); }
    static ReplaceResult inPlace() { return ReplaceResult(Ending::InPlace, std::nullopt); }
    static ReplaceResult failed(int systemError, const std::string& path) {
        return ReplaceResult(Ending::Failed, FileError(systemError, path));
    }

    Ending ending() const { return ending_; }
    // The failure; only for Ending::Failed.
    const FileError& error() const { return *error_; }

private:
    ReplaceResult(Ending ending, std::optional<FileError> error)
        : ending_(ending), error_(std::move(error)) {}
    Ending ending_;
    std::optional<FileError> error_;
};

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        Descriptor gone(std::exchange(fd_, std::exchange(other.fd_, -1)));
        return *this;
    }
    ~Descriptor();
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace kelvane
