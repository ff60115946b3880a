// SPDX-License-Identifier: GPL-3.0-or-later
// kelvane-calc's reader of design tables on arbitrary bytes.
#include "fuzz/checks.h"
#include "fuzz/tablechecks.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kelvane::fuzzing::abortOnFailure(kelvane::fuzzing::checkDesignTable(
        std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
