// SPDX-License-Identifier: GPL-3.0-or-later
// kelvane-calc's standard output: checked before anything is written, then
// written whole for one design or streamed in bounded pieces for many.
#pragma once

#include <string>
#include <string_view>

namespace kelvane::cli {

// True where `path` names the descriptor `fd` itself: "-", or a name that
// leads to the same file, pipe or device (/dev/stdout, /proc/self/fd/1, the
// file the shell redirected it to). Such a target is written in place
// through the descriptor, never renamed over.
bool isStandardOutput(const std::string& path, int fd);

// Throws FileError (EBADF) for a descriptor that is closed or open for
// reading only, before anything is written to it or elsewhere.
void checkOutput(int fd);

// Writes all of `bytes`, then closes the descriptor: a full disk or a closed
// descriptor shows at the write or at the close. Throws FileError.
void writeAndClose(int fd, std::string_view bytes);

// A report of any length in memory of a bounded size: what is appended to
// the buffer goes out whenever it has grown past a piece.
class StreamedOutput {
public:
    explicit StreamedOutput(int fd) : fd_(fd) {}
    StreamedOutput(const StreamedOutput&) = delete;
    StreamedOutput& operator=(const StreamedOutput&) = delete;
    ~StreamedOutput();

    std::string& buffer() { return buffer_; }
    // Throws FileError when the write fails.
    void flushWhenFull();
    // The rest, then the close. Throws FileError.
    void finish();
    // Closes without writing more, after a failure.
    void abandon();

private:
    int fd_;
    std::string buffer_;
};

} // namespace kelvane::cli
