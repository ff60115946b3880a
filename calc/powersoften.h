// SPDX-License-Identifier: GPL-3.0-or-later
// The powers of ten that scale a number text: exact up to 10^27, beyond that
// the x87 C library's powl(10, k), which is not correctly rounded for every k
// (the tests pin how many). Fixed in a table so that every processor reads the
// same values; tools/write_powersoften.cpp writes it (docs/architecture.md).
#pragma once

#include "calc/fparith.h"

#include <array>

namespace kelvane {

// The bits of 10^k for 0 <= k <= 4096.
extern const std::array<ExtendedBits, 4097> libraryPowersOfTen;

} // namespace kelvane
