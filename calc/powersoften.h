// The powers of ten that scale a number text, bit for bit as they have always
// been: exact up to 10^27, beyond that the x87 C library's powl(10, k), which
// is not correctly rounded for every k. Fixed in a table so that every
// processor reads the same values.
#pragma once

#include "calc/fparith.h"

#include <array>

namespace kelvane {

extern const std::array<ExtendedBits, 4097> powersOfTenBits;

} // namespace kelvane
