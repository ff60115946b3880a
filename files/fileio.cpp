// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/fileio.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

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

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// The links Linux follows in one path before it gives up with ELOOP.
constexpr int linkLimit = 40;

// The file a plain open of `path` would write: the links of its last part
// followed, also to a name that does not exist yet, a relative one from the
// link's folder. A loop or a longer chain than the system follows is ELOOP.
std::string followLinks(const std::string& path) {
    std::string current = path;
    for (int followed = 0;; ++followed) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return current; // a missing or unreachable name fails where it is used
        }
        if (followed == linkLimit) {
            throw FileError(ELOOP, path);
        }
        std::array<char, PATH_MAX> text{};
        const ssize_t length = ::readlink(current.c_str(), text.data(), text.size());
        if (length < 0 || static_cast<std::size_t>(length) == text.size()) {
            throw FileError(length < 0 ? errno : ENAMETOOLONG, path);
        }
        const std::string linked(text.data(), static_cast<std::size_t>(length));
        const std::string folder = folderOf(current);
        if (linked.front() == '/' || folder.empty()) {
            current = linked;
        } else {
            current = (folder == "/" ? "" : folder) + "/" + linked;
        }
    }
}

std::string nameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1); // npos + 1 is 0
}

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

// Removes what saves of `target` left when they were killed after naming
// their new contents: this user's temporary files of the target that are
// older than any save takes.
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

#ifdef __EMSCRIPTEN__

// The browser's file system keeps no extended attributes, and its C library
// has no calls for them.
bool copyAttributes(int, int) {
    return true;
}

#else

// The names of a file's extended attributes, none where the file system has
// none; nothing where they cannot be read.
std::optional<std::vector<std::string>> attributeNames(int fd) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0) {
            return errno == EOPNOTSUPP ? std::optional(std::vector<std::string>()) : std::nullopt;
        }
        std::string list(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::flistxattr(fd, list.data(), list.size());
        if (got < 0) {
            if (errno == ERANGE) {
                continue; // an attribute was added in between
            }
            return std::nullopt;
        }
        std::vector<std::string> names;
        for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
            const std::size_t end = list.find('\0', at);
            names.push_back(list.substr(at, end - at));
            at = end + 1;
        }
        return names;
    }
    return std::nullopt;
}

std::optional<std::string> attributeValue(int fd, const std::string& name) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0) {
            return std::nullopt;
        }
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return value;
        }
        if (errno != ERANGE) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Gives the new file exactly the old one's extended attributes, its access
// list (ACL) among them, and none it got from elsewhere (a folder's default
// ACL); false where that cannot be done.
bool copyAttributes(int from, int to) {
    const auto wanted = attributeNames(from);
    const auto present = attributeNames(to);
    if (!wanted || !present) {
        return false;
    }
    for (const std::string& name : *present) {
        if (std::find(wanted->begin(), wanted->end(), name) == wanted->end() &&
            ::fremovexattr(to, name.c_str()) != 0) {
            return false;
        }
    }
    for (const std::string& name : *wanted) {
        const std::optional<std::string> value = attributeValue(from, name);
        if (!value) {
            return false;
        }
        // A label the system already gave alike needs no right to set.
        if (attributeValue(to, name) != value &&
            ::fsetxattr(to, name.c_str(), value->data(), value->size(), 0) != 0) {
            return false;
        }
    }
    return true;
}

#endif

// Gives the new file the old one's owner, extended attributes and permission
// bits; false where one of them cannot be given.
bool keepWhatTheUserHad(int fd, int oldFd, const struct stat& existing) {
    struct stat made {};
    if (::fstat(fd, &made) != 0) {
        return false;
    }
    if ((made.st_uid != existing.st_uid || made.st_gid != existing.st_gid) &&
        ::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
        return false;
    }
    // The mode after the ACL: for a file with an ACL the group bits are its
    // mask, and both must end as the old file had them.
    if (!copyAttributes(oldFd, fd) || ::fchmod(fd, existing.st_mode & 07777) != 0 ||
        ::fstat(fd, &made) != 0) {
        return false;
    }
    // The system may drop a bit quietly (set-group-ID for a group the user is not in).
    return made.st_uid == existing.st_uid && made.st_gid == existing.st_gid &&
           (made.st_mode & 07777) == (existing.st_mode & 07777);
}

bool refusedByFolder(int error) {
    return error == EACCES || error == EPERM;
}

// The new contents under a temporary file renamed over `target`. False, with
// nothing changed, where that cannot keep what the user had of the existing
// file (`existing`, open as `oldFd`): the folder takes no new file, or its
// owner, attributes or permission bits cannot be given to the new one.
bool replaceByRename(const std::string& target, std::string_view bytes, WriteOps& ops,
                     const struct stat* existing, int oldFd) {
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
    return true;
}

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

// Writes over the existing file `fd` (`existing`) in place. A pipe or device
// takes the bytes as they come: it has no length to cut, and flushing it
// fails. A plain file is never emptied first: the new bytes go over the old
// ones from the start, then the file is cut to their length, each step
// flushed; where a step fails, the old bytes go back if the file could be read.
void writeInPlace(int fd, const struct stat& existing, bool readable, const std::string& target,
                  std::string_view bytes, WriteOps& ops) {
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        throw FileError(errno, target);
    }
    if (!S_ISREG(existing.st_mode)) {
        if (!writeAll(fd, bytes, ops)) {
            throw FileError(errno, target);
        }
        return;
    }
    const std::size_t oldSize = static_cast<std::size_t>(existing.st_size);
    const std::optional<std::string> overwritten =
        readable ? readStart(fd, std::min(bytes.size(), oldSize)) : std::nullopt;
    if (writeAll(fd, bytes, ops) && ops.fsync(fd) == 0 &&
        ops.truncate(fd, static_cast<off_t>(bytes.size())) == 0 && ops.fsync(fd) == 0) {
        return;
    }
    const int error = errno;
    if (overwritten && ::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, *overwritten) &&
        ::ftruncate(fd, existing.st_size) == 0) {
        ::fsync(fd);
    }
    throw FileError(error, target);
}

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
    bool readable = false;
    const Descriptor old = openExisting(target, readable);
    if (old.get() < 0) {
        replaceByRename(target, bytes, ops, nullptr, -1);
        return;
    }
    struct stat existing {};
    if (::fstat(old.get(), &existing) != 0) {
        throw FileError(errno, target);
    }
    // A renamed new file would split the file from its other hard links, or
    // put a plain file in place of a device or pipe.
    if (!S_ISREG(existing.st_mode) || existing.st_nlink > 1 ||
        !replaceByRename(target, bytes, ops, &existing, old.get())) {
        writeInPlace(old.get(), existing, readable, target, bytes, ops);
    }
}

} // namespace kelvane
