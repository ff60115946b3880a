// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/writeops.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kelvane {

ssize_t WriteOps::write(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}
int WriteOps::fsync(int fd) {
    return ::fsync(fd);
}
int WriteOps::truncate(int fd, off_t length) {
    return ::ftruncate(fd, length);
}
int WriteOps::close(int fd) {
    return ::close(fd);
}
int WriteOps::rename(const char* from, const char* to) {
    return ::rename(from, to);
}
int WriteOps::openUnnamed(const char* folder) {
    return ::open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

WriteOps& systemWriteOps() {
    static WriteOps ops;
    return ops;
}

// No retry: a save that met an error, an interruption too, ends with it at
// once rather than try again for ever.
bool writeAll(int fd, std::string_view bytes, WriteOps& ops) {
    while (!bytes.empty()) {
        const ssize_t written = ops.write(fd, bytes.data(), bytes.size());
        if (written <= 0) {
            if (written == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

Descriptor::~Descriptor() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

} // namespace kelvane
