// SPDX-License-Identifier: GPL-3.0-or-later
// Number texts: how a field's or a file line's text becomes a number, and how
// a number becomes the text of a label, a field or a file line.
#pragma once

#include "calc/fparith.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvane {

// Reads a number text as its bytes arrive, in chunks of any size: a file line
// of any length costs time in proportion to it and no memory beyond this
// object. The value is that of the longest leading part of the text (after
// leading blanks) that is a complete number text: a text that goes wrong
// further on keeps what came before the offending character, with its sign,
// point and exponent.
class NumberReader {
public:
    void feed(std::string_view bytes);
    // Never fails: any bytes fed so far yield a number.
    Extended value() const;
    // True while every byte fed so far belongs to the number (blanks in
    // front allowed), so that the text is a number as a whole and not only
    // in a leading part.
    bool complete() const;

private:
    enum class Stage { Blanks, Whole, Fraction, ExponentMark, ExponentSign, Exponent, Done };
    void take(char c);
    void countDigits(std::size_t count);
    // A run of digits from the first one that is not a zero in front.
    void takeSignificantDigits(std::string_view digits);

    Stage stage_ = Stage::Blanks;
    bool negative_ = false;
    bool signed_ = false;
    bool numberSeen_ = false;  // a digit, the point or an exponent followed the sign
    Extended mantissa_ = 0;    // every digit so far, point ignored
    bool significant_ = false; // a digit other than a zero in front was read
    std::int64_t fractionDigits_ = 0;
    bool exponentNegative_ = false;
    std::int64_t exponent_ = 0;
};

// The whole text fed at once. The caller stores the value as a double.
Extended parseNumber(std::string_view text);

// True when the text as a whole is a number text; an empty text is none.
bool isNumberText(std::string_view text);

// Right-aligned in at least `width` characters, exactly `decimals` digits
// after the point, halves rounded away from zero; never cut to the width.
std::string formatFixed(Extended value, int width, int decimals);

} // namespace kelvane
