// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/fileio.h"

#include "files/inplace.h"
#include "files/paths.h"
#include "files/replacebyrename.h"
#include "files/savelock.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvane {

namespace {

// The existing file `target`, open for writing, and for reading too where it
// is a plain file the user may read (`readable`); none where there is no such
// file. The open never waits for a pipe's reader. A file the user may not
// write is refused, although renaming over it would work. Throws FileError.
Descriptor openExisting(const std::string& target, bool& readable) {
    constexpr int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    struct stat info {};
    // Never a pipe for reading: that open would not fail without a reader.
    readable = ::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    int fd = readable ? ::open(target.c_str(), O_RDWR | flags) : -1;
    if (fd < 0) {
        readable = false;
        fd = ::open(target.c_str(), O_WRONLY | flags);
    }
    if (fd < 0 && errno != ENOENT) {
        throw FileError(errno, target);
    }
    return Descriptor(fd);
}

// The existing target as this save holds it.
struct Existing {
    Descriptor fd;
    bool readable = false;
    struct stat info {};
};

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The existing target, open and, where it is a plain file, locked; its
// status read under the lock. A save that renamed a new file over the target
// while this one waited leaves it the old file: the new one is opened and
// locked instead. No descriptor where there is no such file. Throws
// FileError, EAGAIN when the lock does not come in time.
Existing openLocked(const std::string& target, WriteOps& ops) {
    const auto deadline = std::chrono::steady_clock::now() + ops.lockPatience();
    for (;;) {
        Existing old;
        old.fd = openExisting(target, old.readable);
        if (old.fd.get() < 0) {
            return old;
        }
        if (::fstat(old.fd.get(), &old.info) != 0) {
            throw FileError(errno, target);
        }
        if (!S_ISREG(old.info.st_mode)) {
            return old; // a pipe or device: the bytes just go through
        }
        const int error = lockForSave(old.fd.get(), deadline);
        if (error != 0) {
            throw FileError(error, target);
        }
        struct stat named {};
        if (::fstat(old.fd.get(), &old.info) != 0) {
            throw FileError(errno, target);
        }
        if (::stat(target.c_str(), &named) == 0 && sameFile(named, old.info)) {
            return old;
        }
    }
}

// A renamed new file would split the file from its other hard links, or put
// a plain file in place of a device or pipe.
ReplaceResult replaceExisting(const Existing& old, const std::string& target,
                              std::string_view bytes, WriteOps& ops) {
    if (S_ISREG(old.info.st_mode) && old.info.st_nlink == 1) {
        ReplaceResult renamed = replaceByRename(target, bytes, ops, &old.info, old.fd.get());
        if (renamed.ending() != ReplaceResult::Ending::InPlace) {
            return renamed;
        }
    }
    return writeInPlace(old.fd.get(), old.info, old.readable, target, bytes, ops);
}

} // namespace

void checkWritable(const std::string& path) {
    const std::string target = followLinks(path);
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            throw FileError(EISDIR, target);
        }
        // Not opened: a pipe's reader would see its end, a watcher a change.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
            throw FileError(errno, target);
        }
        return;
    }
    if (errno != ENOENT) {
        throw FileError(errno, target);
    }
    const std::string folder = folderOf(target);
    if (::faccessat(AT_FDCWD, folder.empty() ? "." : folder.c_str(), W_OK | X_OK, AT_EACCESS) !=
        0) {
        throw FileError(errno, target);
    }
}

void replaceFileContents(const std::string& path, std::string_view bytes, WriteOps& ops) {
    const std::string target = followLinks(path);
    removeOrphans(target);
    const Existing old = openLocked(target, ops);
    const ReplaceResult result = old.fd.get() < 0 ? replaceByRename(target, bytes, ops, nullptr, -1)
                                                  : replaceExisting(old, target, bytes, ops);
    if (result.ending() == ReplaceResult::Ending::Failed) {
        throw result.error();
    }
}

} // namespace kelvane
