// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a file's new contents so that a failure, a kill or another save at
// the same moment never leaves it empty or mixed; reading, errors and the
// write calls come with it.
#pragma once

#include "files/fileerror.h"
#include "files/inputfile.h"
#include "files/writeops.h"

#include <string>
#include <string_view>

namespace kelvane {

// Replaces the contents of `path` (creating it if needed) so that a failure
// or a kill never leaves it empty or half written. Links are followed as a
// plain open follows them: through a dangling link the file it names is
// made, and a loop or a longer chain than the system follows is refused
// (ELOOP). An existing file that may not be written is refused. An existing
// plain file is locked for the whole save, so two saves at once leave one
// design or the other; a save that cannot get the lock within
// `ops.lockPatience()` fails (EAGAIN) without writing. The bytes go to a
// temporary file in the same folder, unnamed until it is complete; it gets
// the old file's owner, extended attributes (its ACL among them) and
// permission bits, is flushed to disk and renamed over the file. On failure
// the old file is untouched, no temporary file is left and FileError is
// thrown; what a killed save left is removed by the next save of the file.
// Where the rename cannot keep what the user had (the folder takes no new
// file; the file has other hard links or is no plain file; its owner, an
// attribute or a permission bit cannot be given to the new file), the file is
// written in place: the new bytes over the old ones, then cut to length, the
// old bytes put back where a step fails; a pipe or device just takes the bytes.
void replaceFileContents(const std::string& path, std::string_view bytes,
                         WriteOps& ops = systemWriteOps());

// Throws the FileError that a save to `path` would meet before it writes
// anything: a link loop, a folder, a file or folder the user may not write, a
// missing folder. Nothing is opened or changed; a full disk or a pipe without
// a reader shows only when the bytes are written.
void checkWritable(const std::string& path);

} // namespace kelvane
