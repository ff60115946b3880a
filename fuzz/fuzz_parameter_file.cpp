// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter-file reader on arbitrary file contents.
#include "fuzz/checks.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kelvane::fuzzing::abortOnFailure(kelvane::fuzzing::checkParameterFile(
        std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
