// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter file: 15 lines of whole numbers in file order, each ended by CR LF.
#pragma once

#include "calc/numbers.h"
#include "calc/parameters.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kelvane {

class InputFile;
class WriteOps;

// A value as its line in the file, and as its field's text after a Load:
// a whole number right-aligned in 4 characters.
std::string parameterText(double value);

// The bytes Save writes for a parameter set.
std::string formatParameterFile(const ParameterSet& parameters);

// Reads a file's bytes, fed in chunks of any size, as far as its first 15
// lines by the reading rules (CR LF, lone CR and lone LF end a line; byte 1A
// ends the file; missing lines are empty). A line may be of any length: only
// its number's reader is kept.
class ParameterFileReader {
public:
    // False once no further byte can change the values (15 lines read or byte 1A met).
    bool feed(std::string_view bytes);
    // The 15 values; a value beyond the double range throws ArithmeticFault
    // (overflow).
    ParameterSet values() const;

private:
    std::array<NumberReader, parameterCount> lines_;
    std::size_t current_ = 0;
    bool crEndedLine_ = false; // a LF right behind that CR belongs to the same line end
    bool finished_ = false;
};

// The 15 values of a file's lines, as texts; a value beyond the double range
// throws ArithmeticFault (overflow).
ParameterSet parseParameterLines(const std::array<std::string, parameterCount>& lines);

// Reads an opened parameter file (only as far as its 15th line or byte 1A),
// closes it and returns its values. Throws FileError when reading or closing
// fails, ArithmeticFault when a value overflows.
ParameterSet readParameterFile(InputFile& file);
// The same for a file that is still to be opened; a file that cannot be opened
// throws FileError as well.
ParameterSet readParameterFile(const std::string& path);

// Replaces the file at `path` with the parameter set's 15 lines without ever
// leaving it half written. Throws FileError.
void writeParameterFile(const std::string& path, const ParameterSet& parameters, WriteOps& ops);

} // namespace kelvane
