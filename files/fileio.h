// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and replacing files, with the operating system's errors turned into
// the German file-error messages the user sees.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>

namespace kelvane {

// A failed file operation; what() is the message of the error box.
class FileError : public std::runtime_error {
public:
    // The failure of a call on `path` that set errno to `systemError`.
    FileError(int systemError, const std::string& path);

    // The errno of the call that failed.
    int systemError() const { return systemError_; }

private:
    FileError(int tableNumber, int systemError);
    int systemError_;
};

// An existing file open for reading; closed when it goes out of scope.
class InputFile {
public:
    // Only a regular file opens: a folder fails with EISDIR, a pipe, device or
    // socket with EINVAL; the open itself never waits. Throws FileError.
    static InputFile open(const std::string& path);
    // The program's standard input, whatever it is; closing this one leaves
    // the program's own descriptor open. Throws FileError.
    static InputFile standardInput();

    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&&) = delete;
    ~InputFile();

    // Hands the file's bytes in chunks to `consume` until it returns false or
    // the file ends. Throws FileError when a read fails.
    void readChunks(const std::function<bool(std::string_view)>& consume);
    // Throws FileError when closing fails.
    void close();

private:
    InputFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    int fd_;
    std::string path_;
};

// The calls through which a file's new contents reach the disk. Tests replace
// them to fail the way a full disk or a failing drive would; each returns what
// the system call returns and sets errno the same way.
class WriteOps {
public:
    virtual ~WriteOps() = default;
    virtual ssize_t write(int fd, const void* data, std::size_t size);
    virtual int fsync(int fd);
    virtual int truncate(int fd, off_t length);
    virtual int close(int fd);
    virtual int rename(const char* from, const char* to);
    // A new file in `folder` without a name (O_TMPFILE), open for writing.
    virtual int openUnnamed(const char* folder);
};

WriteOps& systemWriteOps();

// Writes all of `bytes` to an open descriptor, however short the single
// writes; false with errno set when one fails.
bool writeAll(int fd, std::string_view bytes, WriteOps& ops = systemWriteOps());

// Replaces the contents of `path` (creating it if needed) so that a failure
// or a kill never leaves it empty or half written. Links are followed as a
// plain open follows them: through a dangling link the file it names is
// made, and a loop or a longer chain than the system follows is refused
// (ELOOP). An existing file that may not be written is refused. The bytes go
// to a temporary file in the same folder, unnamed until it is complete; it
// gets the old file's owner, extended attributes (its ACL among them) and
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
