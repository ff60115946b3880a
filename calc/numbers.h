// Number texts: how a field's or a file line's text becomes a number, and how
// a number becomes the text of a label, a field or a file line.
#pragma once

#include "calc/fparith.h"

#include <string>
#include <string_view>

namespace kelvane {

// Never fails: every text yields a number. The caller stores it as a double.
Extended parseNumber(std::string_view text);

// Right-aligned in at least `width` characters, exactly `decimals` digits
// after the point, halves rounded away from zero; never cut to the width.
std::string formatFixed(Extended value, int width, int decimals);

} // namespace kelvane
