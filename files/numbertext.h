// A line's number text taken as its bytes stream by: what decides the value
// is kept, the rest only counted, so a line of any length costs a few
// kilobytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvane {

class NumberTextCondenser {
public:
    // The next bytes of the line.
    void feed(std::string_view bytes);
    // A short text that parseNumber reads exactly as it reads the whole line.
    std::string text() const;

private:
    enum class State { Blanks, Mantissa, Fraction, ExponentMark, ExponentSign, Exponent, Done };
    void take(char c);

    State state_ = State::Blanks;
    std::string kept_;                 // sign, digits and point as read, leading zeros merged
    std::size_t keptDigits_ = 0;       // significant digits in kept_
    bool zeroKept_ = false;            // a leading zero stands in kept_ for all of them
    std::int64_t droppedFraction_ = 0; // fraction digits not kept
    bool exponentRead_ = false;
    bool exponentNegative_ = false;
    std::int64_t exponent_ = 0;
};

} // namespace kelvane
