// SPDX-License-Identifier: GPL-3.0-or-later
// Extended values in tests: the judges (glibc's conversions, plain long double
// formulas) work in long double, which is the x87 format on x86.
#pragma once

#include "calc/fparith.h"
#include "tests/calc/x87reference.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>

// Tests that judge by long double arithmetic need it to be the x87 format.
#define KELVANE_NATIVE_X87 (LDBL_MANT_DIG == 64)

namespace kelvane {

#if KELVANE_HAS_X87
inline Extended ext(long double value) {
    return x87::soft(value);
}
inline long double native(Extended value) {
    return x87::native(value);
}
#else
// Another long double: rounded to 64 bits of significand, or to a multiple of
// the smallest denormal below the normal range.
inline Extended ext(long double value) {
    if (value == 0 || !std::isfinite(value)) {
        return Extended(static_cast<double>(value));
    }
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(value), &exponent);
    const std::uint16_t signBit = std::signbit(value) ? 0x8000 : 0;
    if (exponent + exponentBias - 1 <= 0) {
        const long double units = std::nearbyint(std::ldexp(std::fabs(value), exponentBias + 62));
        return units >= 0x1p63L
                   ? SoftExtended::fromBits(static_cast<std::uint16_t>(signBit | 1), 1ULL << 63)
                   : SoftExtended::fromBits(signBit, static_cast<std::uint64_t>(units));
    }
    long double scaled = std::nearbyint(std::ldexp(fraction, 64));
    if (scaled >= 0x1p64L) {
        scaled = 0x1p63L;
        ++exponent;
    }
    return SoftExtended::fromBits(
        static_cast<std::uint16_t>(signBit | (exponent + exponentBias - 1)),
        static_cast<std::uint64_t>(scaled));
}
inline long double native(Extended value) {
    long double m = std::numeric_limits<long double>::quiet_NaN();
    if (value.isInfinite()) {
        m = std::numeric_limits<long double>::infinity();
    } else if (!value.isNan()) {
        m = std::ldexp(static_cast<long double>(value.significand()),
                       std::max(value.exponentField(), 1) - exponentBias - 63);
    }
    return value.signBit() ? -m : m;
}
#endif

inline void PrintTo(SoftExtended value, std::ostream* os) {
    const auto flags = os->flags();
    *os << std::hexfloat << static_cast<double>(native(value)) << " [" << std::hex
        << value.signExponent() << ':' << value.significand() << ']';
    os->flags(flags);
}

} // namespace kelvane
