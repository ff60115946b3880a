// SPDX-License-Identifier: GPL-3.0-or-later
// parseNumber on arbitrary bytes, as a field or a file line may hold them.
#include "fuzz/checks.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kelvane::fuzzing::abortOnFailure(kelvane::fuzzing::checkNumberText(
        std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
