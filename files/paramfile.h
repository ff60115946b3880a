// The parameter file: 15 lines of whole numbers in file order, each ended by CR LF.
#pragma once

#include "calc/parameters.h"
#include "files/numbertext.h"

#include <array>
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

// Splits a file's bytes, fed in chunks of any size, into its first 15 lines
// by the reading rules; a line may be of any length.
class ParameterLineSplitter {
public:
    enum class Keep {
        WholeLines, // every byte of each line
        NumberTexts // only what decides each line's number: bounded memory
    };
    explicit ParameterLineSplitter(Keep keep = Keep::WholeLines) : keep_(keep) {}

    // False once no further byte can change the lines (15 lines read or byte 1A met).
    bool feed(std::string_view bytes);
    // The lines read so far; those not reached are empty. With NumberTexts
    // each is a short text that parseNumber reads as it reads the whole line.
    std::array<std::string, parameterCount> lines() const;

private:
    void append(std::string_view piece);

    Keep keep_;
    std::array<std::string, parameterCount> lines_;
    std::array<NumberTextCondenser, parameterCount> numberTexts_;
    std::size_t current_ = 0;
    bool crEndedLine_ = false; // a LF right behind that CR belongs to the same line end
    bool finished_ = false;
};

// The first 15 lines of a file's bytes by the reading rules (CR LF, lone CR and
// lone LF end a line; byte 1A ends the file; missing lines are empty).
std::array<std::string, parameterCount> splitParameterLines(std::string_view bytes);

// The 15 values of those lines; a value beyond the double range throws
// ArithmeticFault (overflow).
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
