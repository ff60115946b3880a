// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/numbers.h"

#include "calc/numbers_detail.h"
#include "calc/powersoften.h"
#include "calc/wideint.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <tuple>
#include <vector>

namespace kelvane {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// M = M * 10 + digit. Once M has run to infinity it stays there; the
// arithmetic is skipped then.
Extended appendDigit(Extended m, char digit) {
    return isInfinite(m) ? m : m * 10 + (digit - '0');
}

// Beyond these scales a text is infinite or zero whatever its digits say.
constexpr std::int64_t infiniteScale = 5120;
// Exponent digits past this bound cannot change the outcome any more.
constexpr std::int64_t exponentCap = 1'000'000'000'000'000;

// The extended 10^k that scales a number text, 0 <= k <= 4096.
Extended extendedPowerOfTen(std::int64_t k) {
    const ExtendedBits& p = libraryPowersOfTen[static_cast<std::size_t>(k)];
    return extendedFromBits(p.signExponent, p.significand);
}

// M times 10^k, in steps that keep the power finite so that a long run of
// digits with a large negative scale still lands near its value.
Extended applyScale(Extended m, std::int64_t k) {
    constexpr std::int64_t step = 4096;
    // 1e4096 rounded to extended precision.
    const Extended stepPower = extendedFromBits(0x7525, 0xc46052028a20979b);
    for (; k > step; k -= step) {
        m *= stepPower;
    }
    for (; k < -step; k += step) {
        m /= stepPower;
    }
    return k >= 0 ? m * extendedPowerOfTen(k) : m / extendedPowerOfTen(-k);
}

} // namespace

void NumberReader::feed(std::string_view bytes) {
    while (!bytes.empty() && stage_ != Stage::Done) {
        if (stage_ == Stage::Blanks) {
            bytes.remove_prefix(std::min(bytes.find_first_not_of(' '), bytes.size()));
            if (bytes.empty()) {
                return;
            }
            stage_ = Stage::Whole;
            if (bytes.front() == '-' || bytes.front() == '+') {
                negative_ = bytes.front() == '-';
                signed_ = true;
                bytes.remove_prefix(1);
                continue;
            }
        }
        if (stage_ == Stage::Whole || stage_ == Stage::Fraction) {
            // Runs of digits in one step: long lines are mostly such runs,
            // often of zeros in front, which leave the mantissa at zero.
            if (!significant_) {
                const std::size_t zeros = std::min(bytes.find_first_not_of('0'), bytes.size());
                countDigits(zeros);
                bytes.remove_prefix(zeros);
            }
            const auto run = static_cast<std::size_t>(
                std::find_if_not(bytes.begin(), bytes.end(), isDigit) - bytes.begin());
            if (run > 0) {
                takeSignificantDigits(bytes.substr(0, run));
                bytes.remove_prefix(run);
                continue;
            }
            if (bytes.empty()) {
                return;
            }
        }
        take(bytes.front());
        bytes.remove_prefix(1);
    }
}

void NumberReader::countDigits(std::size_t count) {
    if (count > 0) {
        numberSeen_ = true;
    }
    if (stage_ == Stage::Fraction) {
        fractionDigits_ += static_cast<std::int64_t>(count);
    }
}

void NumberReader::takeSignificantDigits(std::string_view digits) {
    countDigits(digits.size());
    significant_ = true;
    for (const char digit : digits) {
        if (isInfinite(mantissa_)) {
            return;
        }
        mantissa_ = appendDigit(mantissa_, digit);
    }
}

void NumberReader::take(char c) {
    const bool exponentLetter = c == 'e' || c == 'E';
    switch (stage_) {
    case Stage::Whole:
        if (c == '.') {
            numberSeen_ = true;
            stage_ = Stage::Fraction;
            return;
        }
        [[fallthrough]];
    case Stage::Fraction: // feed takes the digits
        stage_ = exponentLetter ? Stage::ExponentMark : Stage::Done;
        return;
    case Stage::ExponentMark:
        if (c == '-' || c == '+') {
            exponentNegative_ = c == '-';
            stage_ = Stage::ExponentSign;
            return;
        }
        [[fallthrough]];
    case Stage::ExponentSign:
    case Stage::Exponent:
        // An exponent letter without a digit is not part of the number.
        if (isDigit(c)) {
            numberSeen_ = true;
            exponent_ = std::min(exponent_ * 10 + (c - '0'), exponentCap);
            stage_ = Stage::Exponent;
        } else {
            stage_ = Stage::Done;
        }
        return;
    case Stage::Blanks: // feed takes the blanks and the sign
    case Stage::Done:
        return;
    }
}

Extended NumberReader::value() const {
    // A sign with nothing after it is no number at all.
    if (signed_ && !numberSeen_) {
        return 0;
    }
    const std::int64_t scale = (exponentNegative_ ? -exponent_ : exponent_) - fractionDigits_;
    Extended magnitude;
    if (scale >= infiniteScale) {
        magnitude = extendedFromBits(0x7fff, std::uint64_t{1} << 63);
    } else if (scale <= -infiniteScale) {
        magnitude = 0;
    } else {
        magnitude = applyScale(mantissa_, scale);
    }
    return negative_ ? -magnitude : magnitude;
}

bool NumberReader::complete() const {
    switch (stage_) {
    case Stage::Whole:
    case Stage::Fraction:
    case Stage::Exponent:
        return numberSeen_;
    case Stage::Blanks:
    case Stage::ExponentMark:
    case Stage::ExponentSign:
    case Stage::Done:
        return false;
    }
    return false;
}

namespace {

// Adds one to the last digit of a run of decimal digits, carrying leftwards;
// returns true when the carry runs out of the front (all nines).
bool incrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    return true;
}

// m >= 2^120 in n significant digits: " d.ddddE+dddd" (or "-d...").
std::string exponentForm(Extended m, bool negative, int n) {
    // m is a whole number here, written with all of its digits.
    const std::string digits = detail::wholeNumberDigits(m);
    int decimalExponent = static_cast<int>(digits.size()) - 1;

    std::string kept = digits.substr(0, static_cast<std::size_t>(n));
    if (digits[static_cast<std::size_t>(n)] >= '5' && incrementDigits(kept)) {
        kept.insert(kept.begin(), '1');
        kept.pop_back();
        ++decimalExponent;
    }
    char exponentText[8];
    std::snprintf(exponentText, sizeof exponentText, "%04d", decimalExponent);
    return std::string(negative ? "-" : " ") + kept[0] + "." + kept.substr(1) + "E+" + exponentText;
}

// 10^0 to 10^37: every whole number below 2^120 has fewer than 38 digits.
constexpr std::array<U128, 38> exactPowersOfTen = [] {
    std::array<U128, 38> powers{};
    U128 p{0, 1};
    for (U128& power : powers) {
        power = p;
        p = multiply(p, 10);
    }
    return powers;
}();

int digitCount(U128 whole) {
    int count = 1;
    while (count < static_cast<int>(exactPowersOfTen.size()) &&
           !less(whole, exactPowersOfTen[count])) {
        ++count;
    }
    return count;
}

// The highest exponent field below 2^120, and the lowest at or above 2^-64.
constexpr int fieldOf2To120 = exponentBias + 120;
constexpr int fieldOf2ToMinus64 = exponentBias - 64;

} // namespace

namespace detail {

std::string wholeNumberDigits(Extended m) {
    const ExtendedBits bits = extendedBits(m);
    const int shift = m.exponentField() - exponentBias - 63;
    // m = significand * 2^shift in 32-bit limbs, lowest first.
    std::vector<std::uint32_t> limbs(static_cast<std::size_t>(shift / 32 + 3), 0);
    const auto offset = static_cast<std::size_t>(shift / 32);
    const unsigned rest = static_cast<unsigned>(shift % 32);
    const std::uint64_t low = bits.significand << rest;
    const std::uint64_t high = rest == 0 ? 0 : bits.significand >> (64 - rest);
    limbs[offset] = static_cast<std::uint32_t>(low);
    limbs[offset + 1] = static_cast<std::uint32_t>(low >> 32);
    limbs[offset + 2] = static_cast<std::uint32_t>(high);
    // Nine digits at a time from the bottom, by division by 10^9.
    std::string reversed;
    while (!limbs.empty()) {
        std::uint64_t remainder = 0;
        for (auto it = limbs.rbegin(); it != limbs.rend(); ++it) {
            const std::uint64_t x = remainder << 32 | *it;
            *it = static_cast<std::uint32_t>(x / 1'000'000'000);
            remainder = x % 1'000'000'000;
        }
        while (!limbs.empty() && limbs.back() == 0) {
            limbs.pop_back();
        }
        for (int i = 0; i < 9 && (remainder > 0 || !limbs.empty()); ++i, remainder /= 10) {
            reversed += static_cast<char>('0' + remainder % 10);
        }
    }
    return std::string(reversed.rbegin(), reversed.rend());
}

namespace {

// How many fraction digits the 18 significant digits of m take (negative:
// how many zeros follow them before the point).
int placesFor(Extended m, std::uint64_t significand, int exponent) {
    if (m < 10) {
        return 17;
    }
    // m >= 10 has exponent >= -60, so the shift right stays below 64.
    const U128 whole = exponent >= 0 ? shiftLeft(U128{0, significand}, exponent)
                                     : U128{0, significand >> -exponent};
    return 18 - digitCount(whole);
}

// m * 10^places = numerator / (2^k * divisor), the numerator below 2^128.
struct ScaledValue {
    U128 numerator;
    int k = 0;
    std::uint64_t divisor = 1;
};

// With the significand below 2^64 and k = -exponent:
// - m < 10: significand * 10^17 < 2^64 * 2^57 over 2^k, k <= 127 as m >= 2^-64;
// - 10 <= m < 10^18: places <= 16, significand * 10^places < 2^64 * 2^54
//   over 2^k, k <= 60;
// - 10^18 <= m < 2^63, exponent < 0: 19 digits, significand over 10 * 2^k, k <= 4;
// - exponent >= 0: the whole number m < 2^120 over 10^-places <= 10^19.
// So either the divisor is 1, or 2^k * divisor is below 2^64.
ScaledValue scaled(std::uint64_t significand, int exponent, int places) {
    ScaledValue v{U128{0, significand}};
    if (exponent >= 0) {
        v.numerator = shiftLeft(v.numerator, exponent);
    } else if (significand != 0) {
        v.k = -exponent;
    }
    if (places >= 0) {
        v.numerator = multiply(v.numerator, exactPowersOfTen[static_cast<std::size_t>(places)].lo);
    } else {
        v.divisor = exactPowersOfTen[static_cast<std::size_t>(-places)].lo;
    }
    return v;
}

// The scaled value as a whole number, to nearest, halves to even, as glibc's
// conversion rounds.
U128 roundedToEven(const ScaledValue& v) {
    U128 q;
    bool aboveHalf = false;
    bool half = false;
    if (v.divisor == 1) {
        if (v.k > 0) {
            q = shiftRight(v.numerator, v.k);
            const U128 rest = sub(v.numerator, shiftLeft(q, v.k));
            const U128 halfUnit = shiftLeft(U128{0, 1}, v.k - 1);
            aboveHalf = less(halfUnit, rest);
            half = equal(rest, halfUnit);
        } else {
            q = v.numerator;
        }
    } else {
        const std::uint64_t denominator = v.divisor << v.k;
        std::uint64_t remainder = 0;
        const std::uint64_t high = divide(U128{0, v.numerator.hi}, denominator, remainder);
        q = U128{high, divide(U128{remainder, v.numerator.lo}, denominator, remainder)};
        aboveHalf = remainder > denominator - remainder;
        half = remainder == denominator - remainder;
    }
    if (aboveHalf || (half && (q.lo & 1))) {
        q = add(q, U128{0, 1});
    }
    return q;
}

// The digits of q <= 10^18 with `places` of them behind the point. Below
// one the whole part is a single 0.
DigitString digitStringOf(U128 q, int places) {
    char buffer[20];
    std::size_t begin = sizeof buffer;
    const int minimumDigits = places >= 0 ? places + 1 : 1;
    for (auto value = q.lo; value > 0 || static_cast<int>(sizeof buffer - begin) < minimumDigits;
         value /= 10) {
        buffer[--begin] = static_cast<char>('0' + value % 10);
    }

    DigitString s;
    s.length = static_cast<int>(sizeof buffer - begin);
    std::copy(buffer + begin, buffer + sizeof buffer, s.digits.begin());
    for (; places < 0; ++places) {
        s.digits[static_cast<std::size_t>(s.length++)] = '0';
    }
    s.wholeLength = s.length - places;
    return s;
}

} // namespace

std::optional<DigitString> exactDigits(Extended m) {
    if (isNan(m) || m < 0 || m.exponentField() >= fieldOf2To120 ||
        (m != 0 && m.exponentField() < fieldOf2ToMinus64)) {
        return std::nullopt;
    }
    // m = significand * 2^exponent: the significand with its explicit leading
    // bit, the exponent biased.
    const ExtendedBits bits = extendedBits(m);
    const std::uint64_t significand = bits.significand;
    const int exponent = m.exponentField() - exponentBias - 63;

    // The digit string is q = m * 10^places rounded to a whole number: with
    // `places` fraction digits, or with -places zeros after it when negative.
    int places = placesFor(m, significand, exponent);
    U128 q = roundedToEven(scaled(significand, exponent, places));
    // From ten on a carry into a 19th digit makes the string one digit longer
    // in front and one shorter behind: still 18 significant digits.
    if (m >= 10 && equal(q, exactPowersOfTen[18])) {
        q = exactPowersOfTen[17];
        --places;
    }
    return digitStringOf(q, places);
}

} // namespace detail

namespace {

// The digit string of 0 <= m < 2^120. Below 2^-64 it rounds to seventeen
// zeros after the point.
detail::DigitString digitString(Extended m) {
    if (const auto exact = detail::exactDigits(m)) {
        return *exact;
    }
    detail::DigitString zeros;
    zeros.length = 18;
    zeros.wholeLength = 1;
    std::fill_n(zeros.digits.begin(), zeros.length, '0');
    return zeros;
}

// The text of the digit string with `decimals` places: the fraction digits
// beyond the string are zeros, and a half of the last place kept, decided on
// the digit string alone, goes away from zero.
std::string fixedForm(const detail::DigitString& s, bool negative, int decimals) {
    // Counted in 64 bits: no count of places the caller passes overflows it.
    const std::int64_t kept = s.wholeLength + static_cast<std::int64_t>(decimals);
    // The kept digits behind a leading zero that takes a carry out of the front.
    std::array<char, std::tuple_size_v<decltype(s.digits)> + 1> d;
    d[0] = '0';
    std::copy_n(s.digits.begin(), s.length, d.begin() + 1);
    const std::int64_t available = std::min<std::int64_t>(kept, s.length);
    std::size_t first = 1;
    if (kept < s.length && s.digits[static_cast<std::size_t>(kept)] >= '5') {
        auto i = static_cast<std::size_t>(kept);
        for (; d[i] == '9'; --i) {
            d[i] = '0';
        }
        ++d[i];
        if (i == 0) {
            first = 0;
        }
    }
    const auto wholeEnd = static_cast<std::size_t>(s.wholeLength) + 1;
    std::string text = negative ? "-" : "";
    text.append(d.data() + first, wholeEnd - first);
    if (decimals > 0) {
        const auto fractionDigits = static_cast<std::size_t>(available - s.wholeLength);
        text += '.';
        text.append(d.data() + wholeEnd, fractionDigits);
        text.append(static_cast<std::size_t>(decimals) - fractionDigits, '0');
    }
    return text;
}

} // namespace

Extended parseNumber(std::string_view text) {
    NumberReader reader;
    reader.feed(text);
    return reader.value();
}

bool isNumberText(std::string_view text) {
    NumberReader reader;
    reader.feed(text);
    return reader.complete();
}

std::string formatFixed(Extended value, int width, int decimals) {
    width = std::min(width, 255);
    decimals = std::max(decimals, 0);
    std::string text;
    if (isNan(value)) {
        text = "Nan";
    } else if (isInfinite(value)) {
        text = value > 0 ? "+Inf" : "-Inf";
    } else {
        const bool negative = signBit(value);
        const Extended m = magnitude(value);
        if (m.exponentField() >= fieldOf2To120) {
            text = exponentForm(m, negative, std::clamp(width - 8, 2, 18));
        } else {
            text = fixedForm(digitString(m), negative, decimals);
        }
    }
    if (text.size() < static_cast<std::size_t>(std::max(width, 0))) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    }
    return text;
}

} // namespace kelvane
