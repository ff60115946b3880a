// SPDX-License-Identifier: GPL-3.0-or-later
// One save of a file at a time, between threads and programs alike.
#pragma once

#include <chrono>

namespace kelvane {

// Takes the advisory write lock of a save on the open file `fd`, waiting for
// another save of the file to end until `deadline`. The lock belongs to this
// open of the file (an open-file-description lock, where the system has
// none a flock), so it also keeps apart two saves of one program's threads,
// and it ends when the last descriptor of the open is closed. 0 when locked,
// also on a file system without locks; EAGAIN when another save held the
// file until the deadline.
int lockForSave(int fd, std::chrono::steady_clock::time_point deadline);

} // namespace kelvane
