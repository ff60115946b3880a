// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/paths.h"

#include "files/fileerror.h"

#include <array>
#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvane {

namespace {

// The links Linux follows in one path before it gives up with ELOOP.
constexpr int linkLimit = 40;

} // namespace

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {};
    }
    // A slash at the front is itself the folder: "/a" gives "/", since an empty result would mean
    // the current folder; "x/y/a" gives "x/y".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1); // npos + 1 is 0
}

std::string followLinks(const std::string& path) {
    std::string current = path;
    for (int followed = 0;; ++followed) {
        struct stat info {};
        // lstat looks at the link itself, so a dangling link is still followed to the name it
        // holds.
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return current; // a missing or unreachable name fails where it is used
        }
        // Tested only once another link is found: 40 links pass, the 41st throws.
        if (followed == linkLimit) {
            throw FileError(ELOOP, path);
        }
        std::array<char, PATH_MAX> text{};
        const ssize_t length = ::readlink(current.c_str(), text.data(), text.size());
        // readlink cuts a long text silently, so a full buffer counts as too long.
        if (length < 0 || static_cast<std::size_t>(length) == text.size()) {
            throw FileError(length < 0 ? errno : ENAMETOOLONG, path);
        }
        const std::string linked(text.data(), static_cast<std::size_t>(length));
        const std::string folder = folderOf(current);
        if (linked.front() == '/' || folder.empty()) {
            current = linked;
        } else {
            // For the root the folder is dropped, so "/a" linking to "b" gives "/b", not "//b".
            current = (folder == "/" ? "" : folder) + "/" + linked;
        }
    }
}

} // namespace kelvane
