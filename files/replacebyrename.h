// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file by a complete new one renamed over it.
#pragma once

#include "files/writeops.h"

#include <string>
#include <string_view>
#include <sys/stat.h>

namespace kelvane {

// The new contents under a temporary file in the folder of `target`, renamed
// over it. For an existing file (`existing`, open as `oldFd`) the new one gets
// its owner, attributes and permission bits; where that, or a new file in the
// folder, is refused, the result is InPlace and nothing changed. On failure
// the old file is untouched and no temporary file is left.
ReplaceResult replaceByRename(const std::string& target, std::string_view bytes, WriteOps& ops,
                              const struct stat* existing, int oldFd);

// Removes what saves of `target` left when they were killed after naming
// their new contents: this user's temporary files of the target that are
// older than any save takes.
void removeOrphans(const std::string& target);

} // namespace kelvane
