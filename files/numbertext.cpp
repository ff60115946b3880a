#include "files/numbertext.h"

#include <algorithm>

namespace kelvane {

namespace {

// Once this many significant digits are read the mantissa is beyond the
// extended range, so no later digit can change it.
constexpr std::size_t decisiveDigits = 5000;
// Exponent digits beyond this bound no longer change the value.
constexpr std::int64_t exponentCap = 1'000'000'000'000'000;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

void NumberTextCondenser::feed(std::string_view bytes) {
    while (!bytes.empty() && state_ != State::Done) {
        // A run of digits that can no longer change what is kept is only
        // counted, in one step: long lines are mostly such runs.
        const bool mantissa = state_ == State::Mantissa || state_ == State::Fraction;
        const bool leadingZeros = mantissa && keptDigits_ == 0 && zeroKept_;
        const bool beyondDecisive = mantissa && keptDigits_ >= decisiveDigits;
        const bool exponentFull = state_ == State::Exponent && exponent_ == exponentCap;
        if (leadingZeros || beyondDecisive || exponentFull) {
            std::size_t run = 0;
            while (run < bytes.size() && (leadingZeros ? bytes[run] == '0' : isDigit(bytes[run]))) {
                ++run;
            }
            if (run > 0) {
                if (state_ == State::Fraction) {
                    droppedFraction_ += static_cast<std::int64_t>(run);
                }
                bytes.remove_prefix(run);
                continue;
            }
        }
        take(bytes.front());
        bytes.remove_prefix(1);
    }
}

void NumberTextCondenser::take(char c) {
    const bool exponentLetter = c == 'e' || c == 'E';
    switch (state_) {
    case State::Blanks:
        if (c == ' ') {
            return;
        }
        state_ = State::Mantissa;
        if (c == '-' || c == '+') {
            kept_ += c;
            return;
        }
        take(c);
        return;
    case State::Mantissa:
    case State::Fraction:
        if (isDigit(c)) {
            const bool fraction = state_ == State::Fraction;
            if (keptDigits_ == 0 && c == '0') {
                // Zeros in front leave the mantissa at zero; behind the
                // point they still count as places.
                if (fraction) {
                    ++droppedFraction_;
                } else if (!zeroKept_) {
                    kept_ += c;
                }
                zeroKept_ = true;
            } else if (keptDigits_ < decisiveDigits) {
                kept_ += c;
                ++keptDigits_;
            } else if (fraction) {
                ++droppedFraction_;
            }
        } else if (c == '.' && state_ == State::Mantissa) {
            kept_ += c;
            state_ = State::Fraction;
        } else {
            state_ = exponentLetter ? State::ExponentMark : State::Done;
        }
        return;
    case State::ExponentMark:
        if (c == '-' || c == '+') {
            exponentNegative_ = c == '-';
            state_ = State::ExponentSign;
            return;
        }
        [[fallthrough]];
    case State::ExponentSign:
    case State::Exponent:
        if (isDigit(c)) {
            exponentRead_ = true;
            exponent_ = std::min(exponent_ * 10 + (c - '0'), exponentCap);
            state_ = State::Exponent;
        } else {
            state_ = State::Done;
        }
        return;
    case State::Done:
        return;
    }
}

std::string NumberTextCondenser::text() const {
    // The places of the fraction digits not kept move into the exponent.
    const std::int64_t exponent = (exponentNegative_ ? -exponent_ : exponent_) - droppedFraction_;
    if (!exponentRead_ && droppedFraction_ == 0) {
        return kept_;
    }
    return kept_ + "E" + std::to_string(exponent);
}

} // namespace kelvane
