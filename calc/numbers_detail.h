// Inside the label texts: the digit string that a number's text is rounded
// from, made in two ways that must agree digit for digit.
#pragma once

#include "calc/fparith.h"

#include <array>
#include <optional>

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

// From the C library's conversion of the long double.
DigitString printedDigits(Extended m);

// From the binary value in integer arithmetic, for m = 0 and for
// 2^-64 <= m < 2^120; no value outside those has one.
std::optional<DigitString> exactDigits(Extended m);

} // namespace kelvane::detail
