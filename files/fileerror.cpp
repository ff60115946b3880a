// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/fileerror.h"

#include "files/paths.h"

#include <cerrno>
#include <sys/stat.h>

namespace kelvane {

namespace {

constexpr int fileNotFound = 2;
constexpr int pathNotFound = 3;
constexpr int tooManyOpenFiles = 4;
constexpr int accessDenied = 5;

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

} // namespace kelvane
