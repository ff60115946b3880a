#include "files/fileio.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kelvane {

namespace {

constexpr int fileNotFound = 2;
constexpr int pathNotFound = 3;
constexpr int tooManyOpenFiles = 4;
constexpr int accessDenied = 5;

// The folder part of a path, "" for a bare name (the current folder).
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {};
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.empty() ? "." : path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The table's number for a system error, or 0 when the table does not list it.
int tableNumberFor(int systemError, const std::string& path) {
    switch (systemError) {
    case ENOENT:
        // The file is missing when its folder exists; otherwise the path is wrong.
        return isFolder(folderOf(path)) ? fileNotFound : pathNotFound;
    case ENOTDIR:
        return pathNotFound;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
        return accessDenied;
    default:
        return 0;
    }
}

std::string messageFor(int tableNumber, int systemError) {
    switch (tableNumber) {
    case fileNotFound:
        return "Datei nicht gefunden";
    case pathNotFound:
        return "Ungültiger Dateiname";
    case tooManyOpenFiles:
        return "Zu viele geöffnete Dateien";
    case accessDenied:
        return "Dateizugriff verweigert";
    default:
        return "E/A-Fehler " + std::to_string(systemError);
    }
}

} // namespace

FileError::FileError(int systemError, const std::string& path)
    : FileError(tableNumberFor(systemError, path), systemError) {}

// An unlisted failure keeps the system's number, also where it equals one of
// the table's (EIO is 5): its message is always "E/A-Fehler n".
FileError::FileError(int tableNumber, int systemError)
    : std::runtime_error(messageFor(tableNumber, systemError)), systemError_(systemError) {}

// ---------------------------------------------------------------------------

InputFile InputFile::open(const std::string& path) {
    // Non-blocking, so that a named pipe without a writer cannot hold the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        throw FileError(errno, path);
    }
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0) {
        error = errno;
    } else if (S_ISDIR(info.st_mode)) {
        error = EISDIR;
    } else if (!S_ISREG(info.st_mode)) {
        error = EINVAL; // a pipe, device or socket never ends like a file
    } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        error = errno;
    }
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
    std::array<char, 64 * 1024> buffer;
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

// ---------------------------------------------------------------------------

ssize_t WriteOps::write(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}
int WriteOps::fsync(int fd) {
    return ::fsync(fd);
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

bool writeAll(int fd, std::string_view bytes, WriteOps& ops) {
    while (!bytes.empty()) {
        const ssize_t written = ops.write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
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

namespace {

// Saving through a symbolic link replaces the file it points to, not the link.
std::string resolveLink(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        return path;
    }
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) {
        return path;
    }
    std::string resolved(real);
    std::free(real);
    return resolved;
}

// A hidden name beside `target` that no one can foresee, so that nobody can
// take it first.
std::string temporaryName(const std::string& target) {
    const std::string folder = folderOf(target);
    const std::string prefix = folder.empty() ? std::string() : folder + "/";
    // Keep the temporary name within the length a file name may have.
    const std::string base = target.substr(target.rfind('/') + 1).substr(0, 200);
    std::random_device device;
    char tag[17];
    std::snprintf(tag, sizeof tag, "%08x%08x", device(), device());
    return prefix + "." + base + "." + tag + ".tmp";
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

// The new contents under a temporary file renamed over `target`. False, with
// nothing changed, where that cannot keep what the user had: the folder
// takes no new file, or the owner of `existing` cannot be given back.
bool replaceByRename(const std::string& target, std::string_view bytes, WriteOps& ops,
                     const struct stat* existing) {
    std::string tempPath;
    int fd = createTemporary(target, tempPath, ops);
    if (fd < 0) {
        if (existing != nullptr && refusedByFolder(errno)) {
            return false;
        }
        throw FileError(errno, target);
    }
    // Closes and removes the temporary file, then throws the failure `error`,
    // or gives false where there is none.
    const auto discard = [&](int error) {
        if (fd >= 0) {
            ::close(fd);
        }
        if (!tempPath.empty()) {
            ::unlink(tempPath.c_str());
        }
        if (error != 0) {
            throw FileError(error, target);
        }
        return false;
    };

    if (existing != nullptr) {
        struct stat made {};
        if (::fstat(fd, &made) != 0) {
            return discard(errno);
        }
        if ((made.st_uid != existing->st_uid || made.st_gid != existing->st_gid) &&
            ::fchown(fd, existing->st_uid, existing->st_gid) != 0) {
            return discard(0);
        }
        // Best effort: a new version that lost the old permission bits is still saved.
        (void)::fchmod(fd, existing->st_mode & 07777);
    }

    if (!writeAll(fd, bytes, ops) || ops.fsync(fd) != 0) {
        return discard(errno);
    }
    if (tempPath.empty() && linkTemporary(fd, target, tempPath) != 0) {
        return discard(errno);
    }
    const int closing = std::exchange(fd, -1);
    if (ops.close(closing) != 0) {
        return discard(errno);
    }
    if (ops.rename(tempPath.c_str(), target.c_str()) != 0) {
        // A sticky folder keeps others from renaming over a file they do not own.
        return discard(existing != nullptr && refusedByFolder(errno) ? 0 : errno);
    }
    return true;
}

// The plain create-and-write: the file is emptied first, so a failure on the
// way leaves it short.
void writeInPlace(const std::string& target, std::string_view bytes, WriteOps& ops) {
    // Non-blocking, so that a pipe without a reader fails instead of hanging.
    const int fd = ::open(target.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) {
        throw FileError(errno, target);
    }
    struct stat info {};
    bool done = ::fstat(fd, &info) == 0 &&
                ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0 &&
                writeAll(fd, bytes, ops) && (!S_ISREG(info.st_mode) || ops.fsync(fd) == 0);
    int error = errno;
    if (ops.close(fd) != 0 && done) {
        done = false;
        error = errno;
    }
    if (!done) {
        throw FileError(error, target);
    }
}

} // namespace

void replaceFileContents(const std::string& path, std::string_view bytes, WriteOps& ops) {
    const std::string target = resolveLink(path);

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists) {
        // A file the user may not write is refused, although renaming over it would work.
        // Non-blocking, so that a pipe without a reader fails instead of hanging.
        const int probe = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (probe < 0) {
            throw FileError(errno, target);
        }
        ::close(probe);
        // A renamed new file would split the file from its other hard links,
        // or put a plain file in place of a device or pipe.
        if (!S_ISREG(existing.st_mode) || existing.st_nlink > 1) {
            writeInPlace(target, bytes, ops);
            return;
        }
    }
    if (!replaceByRename(target, bytes, ops, exists ? &existing : nullptr)) {
        writeInPlace(target, bytes, ops);
    }
}

} // namespace kelvane
