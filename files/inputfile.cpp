// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/inputfile.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvane {

namespace {

constexpr std::size_t chunkSize = std::size_t{64} * 1024;

// 0 when `fd` is a regular file, from now on read with waiting; otherwise
// why it is not one to read.
int notARegularFile(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return errno;
    }
    if (S_ISDIR(info.st_mode)) {
        return EISDIR;
    }
    if (!S_ISREG(info.st_mode)) {
        return EINVAL; // a pipe, device or socket never ends like a file
    }
    return ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ? errno : 0;
}

} // namespace

InputFile InputFile::open(const std::string& path) {
    // Non-blocking, so that a named pipe without a writer cannot hold the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        throw FileError(errno, path);
    }
    const int error = notARegularFile(fd);
    if (error != 0) {
        ::close(fd);
        throw FileError(error, path);
    }
    return InputFile(fd, path);
}

InputFile InputFile::standardInput() {
    const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        throw FileError(errno, "-");
    }
    return InputFile(fd, "-");
}

InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

InputFile::~InputFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void InputFile::readChunks(const std::function<bool(std::string_view)>& consume) {
    std::array<char, chunkSize> buffer;
    for (;;) {
        const ssize_t count = ::read(fd_, buffer.data(), buffer.size());
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError(errno, path_);
        }
        if (count == 0 ||
            !consume(std::string_view(buffer.data(), static_cast<std::size_t>(count)))) {
            return;
        }
    }
}

void InputFile::close() {
    const int fd = std::exchange(fd_, -1);
    if (fd >= 0 && ::close(fd) != 0) {
        throw FileError(errno, path_);
    }
}

} // namespace kelvane
