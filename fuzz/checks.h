// SPDX-License-Identifier: GPL-3.0-or-later
// What must hold for any bytes given to the number reader and to the
// parameter-file reader. The libFuzzer targets and the corpus replay test run
// the same checks.
#pragma once

#include <string>
#include <string_view>

namespace kelvane::fuzzing {

// A text as a field or a file line: parseNumber never gives NaN, ignores a
// leading blank, gives the value of the longest leading valid number text
// (correctly rounded for texts of at most 19 digits and scales within +-27),
// and its value written as a whole number reads back as that value rounded.
// Returns an empty text when all holds, else what went wrong.
std::string checkNumberText(std::string_view bytes);

// A file's bytes: however they arrive in chunks, Load gives each parameter
// the value of its line and faults only by overflow, and for a file that reads without a fault
// the file saved from its values reads back line by line, and saving and
// loading once more gives the same 15 values again.
std::string checkParameterFile(std::string_view bytes);

// For the fuzz targets: prints the failure and aborts so that the fuzzer keeps
// the input.
void abortOnFailure(const std::string& failure);

} // namespace kelvane::fuzzing
