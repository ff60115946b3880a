// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/savelock.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>

namespace kelvane {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// The longest pause between two attempts: short beside a save's few
// milliseconds, long enough not to spin.
constexpr milliseconds longestPause(16);

#ifdef __EMSCRIPTEN__

// The browser's files belong to one page, which saves one at a time.
int tryLock(int) {
    return 0;
}

#else

// One attempt without waiting: 0, EAGAIN while another save holds the lock,
// or why the file takes no lock.
int tryLock(int fd) {
#ifdef F_OFD_SETLK
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &whole) == 0) {
        return 0;
    }
    if (errno == EAGAIN || errno == EACCES) {
        return EAGAIN;
    }
    if (errno != EINVAL) {
        return errno; // EINVAL: a kernel older than such locks
    }
#endif
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        return 0;
    }
    return errno == EWOULDBLOCK ? EAGAIN : errno;
}

#endif

} // namespace

// Tries again after growing pauses rather than block: the blocking lock
// (F_OFD_SETLKW) has no time limit, and a save must not hang on a program
// that keeps the file locked.
int lockForSave(int fd, steady_clock::time_point deadline) {
    milliseconds pause(1);
    for (;;) {
        const int error = tryLock(fd);
        if (error == 0) {
            return 0;
        }
        if (error != EAGAIN) {
            // A file system without locks (ENOLCK, EOPNOTSUPP): saved as
            // before, unlocked, rather than refused.
            return 0;
        }
        const steady_clock::time_point now = steady_clock::now();
        if (now >= deadline) {
            return EAGAIN;
        }
        std::this_thread::sleep_for(std::min<steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, longestPause);
    }
}

} // namespace kelvane
