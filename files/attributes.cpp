// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/attributes.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace kelvane {

namespace {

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

} // namespace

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

} // namespace kelvane
