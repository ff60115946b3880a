// The parameter file: 15 lines of whole numbers in file order, each ended by CR LF.
#pragma once

#include "calc/parameters.h"

#include <array>
#include <string>
#include <string_view>

namespace kelvane {

// The bytes Save writes for a parameter set.
std::string formatParameterFile(const ParameterSet& parameters);

// The first 15 lines of a file's bytes by the reading rules (CR LF, lone CR and
// lone LF end a line; byte 1A ends the file; missing lines are empty).
std::array<std::string, parameterCount> splitParameterLines(std::string_view bytes);

// The 15 values of those lines; a value beyond the double range throws
// ArithmeticFault (overflow).
ParameterSet parseParameterLines(const std::array<std::string, parameterCount>& lines);

} // namespace kelvane
