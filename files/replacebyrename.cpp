// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/replacebyrename.h"

#include "files/attributes.h"
#include "files/paths.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <unistd.h>
#include <utility>

namespace kelvane {

namespace {

// A temporary name is ".<name>.<16 hex digits>.tmp" beside the file.
constexpr std::size_t tagLength = 16;
constexpr std::string_view temporaryEnding = ".tmp";
// The most of the file's name a temporary name takes, so that it stays
// within the 255 bytes a name may have.
constexpr std::size_t longestKeptName = 200;
// A temporary file older than this belongs to a save that was killed.
constexpr time_t staleSeconds = 60;

std::string hexTag(std::uint64_t value) {
    char tag[tagLength + 1];
    std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(value));
    return tag;
}

// What the temporary names of the file `name` start with. A long name is
// cut short, and a hash of the whole tells it from others that start alike.
std::string temporaryStart(const std::string& name) {
    if (name.size() <= longestKeptName) {
        return "." + name + ".";
    }
    std::uint64_t hash = 14695981039346656037ULL; // FNV-1a
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    return "." + name.substr(0, longestKeptName - tagLength - 1) + "~" + hexTag(hash) + ".";
}

bool isTemporaryOf(std::string_view entry, std::string_view start) {
    if (entry.size() != start.size() + tagLength + temporaryEnding.size() ||
        entry.substr(0, start.size()) != start ||
        entry.substr(entry.size() - temporaryEnding.size()) != temporaryEnding) {
        return false;
    }
    const std::string_view tag = entry.substr(start.size(), tagLength);
    return tag.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// A hidden name beside `target` that no one can foresee, so that nobody can
// take it first.
std::string temporaryName(const std::string& target) {
    const std::string folder = folderOf(target);
    const std::string prefix = folder.empty() ? std::string() : folder + "/";
    std::random_device device;
    const std::uint64_t random = (std::uint64_t{device()} << 32) | device();
    return prefix + temporaryStart(nameOf(target)) + hexTag(random) + std::string(temporaryEnding);
}

constexpr int nameAttempts = 100;

// The new contents' file beside `target`: unnamed, so that nothing is left
// behind when the program dies while writing; where the file system has no
// unnamed files, under a random name in `tempPath`. -1 with errno set.
int createTemporary(const std::string& target, std::string& tempPath, WriteOps& ops) {
    const std::string folder = folderOf(target);
    // An unnamed file gets its name through /proc; without /proc (some
    // containers) it could be written but never named.
    if (::access("/proc/self/fd", X_OK) == 0) {
        const int fd = ops.openUnnamed(folder.empty() ? "." : folder.c_str());
        if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
            return fd;
        }
    }
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        tempPath = temporaryName(target);
        const int named =
            ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (named >= 0 || errno != EEXIST) {
            return named;
        }
    }
    return -1;
}

// Gives the complete unnamed file its temporary name; -1 with errno set.
int linkTemporary(int fd, const std::string& target, std::string& tempPath) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < nameAttempts; ++attempt) {
        tempPath = temporaryName(target);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tempPath.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return 0;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    tempPath.clear();
    return -1;
}

bool refusedByFolder(int error) {
    return error == EACCES || error == EPERM;
}

} // namespace

ReplaceResult replaceByRename(const std::string& target, std::string_view bytes, WriteOps& ops,
                              const struct stat* existing, int oldFd) {
    std::string tempPath;
    int fd = createTemporary(target, tempPath, ops);
    if (fd < 0) {
        if (existing != nullptr && refusedByFolder(errno)) {
            return ReplaceResult::inPlace();
        }
        return ReplaceResult::failed(errno, target);
    }
    // Closes and removes the temporary file; the failure `error`, or InPlace
    // where there is none.
    const auto discard = [&](int error) {
        if (fd >= 0) {
            ::close(fd);
        }
        if (!tempPath.empty()) {
            ::unlink(tempPath.c_str());
        }
        return error != 0 ? ReplaceResult::failed(error, target) : ReplaceResult::inPlace();
    };

    if (existing != nullptr && !keepWhatTheUserHad(fd, oldFd, *existing)) {
        return discard(0);
    }
    if (!writeAll(fd, bytes, ops) || ops.fsync(fd) != 0) {
        return discard(errno);
    }
    // From here to the rename the new contents have a name that a killed save
    // leaves behind; the next save of the file removes it.
    if (tempPath.empty() && linkTemporary(fd, target, tempPath) != 0) {
        return discard(errno);
    }
    if (ops.close(std::exchange(fd, -1)) != 0) {
        return discard(errno);
    }
    if (ops.rename(tempPath.c_str(), target.c_str()) != 0) {
        // A sticky folder keeps others from renaming over a file they do not own.
        return discard(existing != nullptr && refusedByFolder(errno) ? 0 : errno);
    }
    return ReplaceResult::done();
}

void removeOrphans(const std::string& target) {
    const std::string folder = folderOf(target);
    DIR* const dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return;
    }
    const std::string start = temporaryStart(nameOf(target));
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        struct stat info {};
        if (isTemporaryOf(entry->d_name, start) &&
            ::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            now - info.st_mtime > staleSeconds) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

} // namespace kelvane
