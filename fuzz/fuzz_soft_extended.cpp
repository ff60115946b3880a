// SPDX-License-Identifier: GPL-3.0-or-later
// The software double-extended type against the x87 unit: the same operand
// bits into both, every result and every fault compared bit for bit.
#include "tests/calc/x87reference.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Two operands of ten bytes each: significand, then sign and exponent.
    std::uint8_t bytes[20] = {};
    std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
    const auto operand = [&bytes](int at) {
        std::uint64_t significand;
        std::uint16_t signExponent;
        std::memcpy(&significand, bytes + at, sizeof significand);
        std::memcpy(&signExponent, bytes + at + 8, sizeof signExponent);
        return kelvane::SoftExtended::fromBits(signExponent, significand);
    };
    const std::string failure = kelvane::x87::differences(operand(0), operand(10));
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
