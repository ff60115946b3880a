// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/inplace.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace kelvane {

namespace {

// The first `size` bytes of an open file; nothing where they cannot be read.
std::optional<std::string> readStart(int fd, std::size_t size) {
    std::string bytes(size, '\0');
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, bytes.data() + done, size - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return std::nullopt;
        }
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

// The new bytes from offset 0, flushed, the file cut to their length and
// flushed again; false with errno set where a step fails.
bool overwrite(int fd, std::string_view bytes, WriteOps& ops) {
    return writeAll(fd, bytes, ops) && ops.fsync(fd) == 0 &&
           ops.truncate(fd, static_cast<off_t>(bytes.size())) == 0 && ops.fsync(fd) == 0;
}

// Puts back the old bytes a failed overwrite covered and the old length.
void restore(int fd, const std::string& overwritten, off_t oldSize, WriteOps& ops) {
    if (::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, overwritten, ops) &&
        ops.truncate(fd, oldSize) == 0) {
        ops.fsync(fd);
    }
}

} // namespace

ReplaceResult writeInPlace(int fd, const struct stat& existing, bool readable,
                           const std::string& target, std::string_view bytes, WriteOps& ops) {
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        return ReplaceResult::failed(errno, target);
    }
    if (!S_ISREG(existing.st_mode)) {
        return writeAll(fd, bytes, ops) ? ReplaceResult::done()
                                        : ReplaceResult::failed(errno, target);
    }
    const std::size_t oldSize = static_cast<std::size_t>(existing.st_size);
    const std::optional<std::string> overwritten =
        readable ? readStart(fd, std::min(bytes.size(), oldSize)) : std::nullopt;
    if (overwrite(fd, bytes, ops)) {
        return ReplaceResult::done();
    }
    const int error = errno;
    if (overwritten) {
        restore(fd, *overwritten, existing.st_size, ops);
    }
    return ReplaceResult::failed(error, target);
}

} // namespace kelvane
