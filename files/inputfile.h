// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a file in chunks, with its errors as file errors.
#pragma once

#include "files/fileerror.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace kelvane {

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

} // namespace kelvane
