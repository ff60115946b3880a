// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a file's new contents over its old ones.
#pragma once

#include "files/writeops.h"

#include <string>
#include <string_view>
#include <sys/stat.h>

namespace kelvane {

// Writes over the existing file `fd` (`existing`) in place. A pipe or device
// takes the bytes as they come: it has no length to cut, and flushing it
// fails. A plain file is never emptied first: the new bytes go over the old
// ones from the start, then the file is cut to their length, each step
// flushed; where a step fails, the old bytes go back through `ops` if the
// file could be read (`readable`). Done or Failed.
ReplaceResult writeInPlace(int fd, const struct stat& existing, bool readable,
                           const std::string& target, std::string_view bytes, WriteOps& ops);

} // namespace kelvane
