// SPDX-License-Identifier: GPL-3.0-or-later
// Giving a file's replacement what the user had of the old one.
#pragma once

#include <sys/stat.h>

namespace kelvane {

// Gives the new file `fd` the old one's (`oldFd`, `existing`) owner, extended
// attributes (its access list among them, and none the new file got from
// elsewhere) and permission bits; false where one of them cannot be given.
bool keepWhatTheUserHad(int fd, int oldFd, const struct stat& existing);

} // namespace kelvane
