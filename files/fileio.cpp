#include "files/fileio.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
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
    if (slash == std::string::npos)
        return {};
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
    : std::runtime_error(messageFor(tableNumber, systemError)),
      number_(tableNumber != 0 ? tableNumber : systemError), systemError_(systemError) {}

// ---------------------------------------------------------------------------

InputFile InputFile::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw FileError(errno, path);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        throw FileError(error, path);
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        throw FileError(EISDIR, path);
    }
    return InputFile(fd, path);
}

InputFile InputFile::standardInput() {
    const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        throw FileError(errno, "-");
    return InputFile(fd, "-");
}

InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

InputFile::~InputFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

void InputFile::readChunks(const std::function<bool(std::string_view)>& consume) {
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const ssize_t count = ::read(fd_, buffer.data(), buffer.size());
        if (count < 0) {
            if (errno == EINTR)
                continue;
            throw FileError(errno, path_);
        }
        if (count == 0 ||
            !consume(std::string_view(buffer.data(), static_cast<std::size_t>(count))))
            return;
    }
}

void InputFile::close() {
    const int fd = std::exchange(fd_, -1);
    if (fd >= 0 && ::close(fd) != 0)
        throw FileError(errno, path_);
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

WriteOps& systemWriteOps() {
    static WriteOps ops;
    return ops;
}

namespace {

// Saving through a symbolic link replaces the file it points to, not the link.
std::string resolveLink(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return path;
    std::string resolved(real);
    std::free(real);
    return resolved;
}

// A new hidden file beside `target`; its name is returned through `tempPath`.
int createTemporaryBeside(const std::string& target, std::string& tempPath) {
    const std::string folder = folderOf(target);
    const std::string prefix = folder.empty() ? std::string() : folder + "/";
    // Keep the temporary name within the length a file name may have.
    const std::string base = target.substr(target.rfind('/') + 1).substr(0, 200);
    for (int attempt = 0;; ++attempt) {
        tempPath = prefix + "." + base + "." + std::to_string(::getpid()) + "-" +
                   std::to_string(attempt) + ".tmp";
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST || attempt == 100)
            return fd;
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
        if (probe < 0)
            throw FileError(errno, target);
        ::close(probe);
    }

    std::string tempPath;
    const int fd = createTemporaryBeside(target, tempPath);
    if (fd < 0)
        throw FileError(errno, target);
    bool stillOpen = true;
    const auto fail = [&](int error) {
        if (stillOpen)
            ::close(fd);
        ::unlink(tempPath.c_str());
        throw FileError(error, target);
    };

    if (exists)
        // Best effort: a new version that lost the old permission bits is still saved.
        (void)::fchmod(fd, existing.st_mode & 07777);

    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ops.write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            fail(written < 0 ? errno : ENOSPC);
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (ops.fsync(fd) != 0)
        fail(errno);
    stillOpen = false;
    if (ops.close(fd) != 0)
        fail(errno);
    if (ops.rename(tempPath.c_str(), target.c_str()) != 0)
        fail(errno);
}

} // namespace kelvane
