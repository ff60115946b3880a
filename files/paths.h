// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of a path, and the file a plain open of it would reach.
#pragma once

#include <string>

namespace kelvane {

// The folder part of a path, "" for a bare name (the current folder).
std::string folderOf(const std::string& path);

// The last part of a path.
std::string nameOf(const std::string& path);

// The file a plain open of `path` would write: the links of its last part
// followed, also to a name that does not exist yet, a relative one from the
// link's folder. A loop or a longer chain than the system follows throws
// FileError (ELOOP).
std::string followLinks(const std::string& path);

} // namespace kelvane
