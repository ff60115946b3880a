// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the label texts: the digit string that a number's text is rounded
// from, and the digits of the large numbers written in exponent form.
#pragma once

#include "calc/fparith.h"

#include <array>
#include <optional>
#include <string>

namespace kelvane::detail {

// The decimal digits of 0 <= m < 2^120 before the rounding to the shown
// decimals, the point after the first `wholeLength` of them: below ten to the
// 17th place after the point, from ten on to 18 significant digits, both
// rounded to nearest with halves to even. Below one the whole part is "0".
struct DigitString {
    std::array<char, 40> digits{};
    int length = 0;
    int wholeLength = 0;
};

// From the binary value in integer arithmetic, for m = 0 and for
// 2^-64 <= m < 2^120; no value outside those has one. The C library's
// conversion of the same value gives the same digits.
std::optional<DigitString> exactDigits(Extended m);

// All decimal digits of a whole number m >= 2^63, as printf's "%.0Lf" writes them.
std::string wholeNumberDigits(Extended m);

} // namespace kelvane::detail
