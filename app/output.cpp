// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/output.h"

#include "files/fileio.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvane::cli {

namespace {

// Large enough that the writes cost nothing beside the designs, small
// enough that memory stays flat.
constexpr std::size_t pieceBytes = std::size_t{64} << 10;

} // namespace

bool isStandardOutput(const std::string& path, int fd) {
    if (path == "-") {
        return true;
    }
    struct stat named {};
    struct stat output {};
    // stat follows symbolic links, and device and inode are compared together because an inode
    // number identifies a file only within its device. A path that does not exist yet makes stat
    // fail, which gives false.
    return ::stat(path.c_str(), &named) == 0 && ::fstat(fd, &output) == 0 &&
           named.st_dev == output.st_dev && named.st_ino == output.st_ino;
}

void checkOutput(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    // The access mode is a value within O_ACCMODE, not a flag bit of its own (O_RDONLY is 0 on
    // Linux), so it has to be masked out and compared.
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
        throw FileError(EBADF, "");
    }
}

void writeAndClose(int fd, std::string_view bytes) {
    const bool written = writeAll(fd, bytes);
    // Kept here because the close may overwrite errno before the throw.
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        throw FileError(written ? errno : writeError, "");
    }
}

StreamedOutput::~StreamedOutput() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void StreamedOutput::flushWhenFull() {
    if (buffer_.size() < pieceBytes) {
        return;
    }
    if (!writeAll(fd_, buffer_)) {
        throw FileError(errno, "");
    }
    buffer_.clear();
}

void StreamedOutput::finish() {
    const int fd = fd_;
    // Given up before the write, so that the destructor does not close the descriptor a second
    // time when writeAndClose throws.
    fd_ = -1;
    writeAndClose(fd, buffer_);
    buffer_.clear();
}

void StreamedOutput::abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

} // namespace kelvane::cli
