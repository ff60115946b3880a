// SPDX-License-Identifier: GPL-3.0-or-later
// The operating system's errors as the German file-error messages the user
// sees.
#pragma once

#include <stdexcept>
#include <string>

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

} // namespace kelvane
