#include "calc/numbers.h"

#include "calc/numbers_detail.h"

#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <tuple>

namespace kelvane {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// M = M * 10 + digit. Once M has run to infinity it stays there; skipping the
// arithmetic then matters, as the x87 is slow on infinite operands.
Extended appendDigit(Extended m, char digit) {
    return std::isinf(m) ? m : m * 10 + (digit - '0');
}

// Beyond these scales a text is infinite or zero whatever its digits say.
constexpr std::int64_t infiniteScale = 5120;
// Exponent digits past this bound cannot change the outcome any more.
constexpr std::int64_t exponentCap = 1'000'000'000'000'000;

// 10^k for 0 <= k <= 4096. Up to 10^27 the power is exact in 64 bits of
// significand, so short texts come out correctly rounded.
Extended powerOfTen(std::int64_t k) {
    if (k <= 27) {
        Extended p = 1;
        for (std::int64_t i = 0; i < k; ++i)
            p *= 10;
        return p;
    }
    return std::pow(10.0L, static_cast<Extended>(k));
}

// M times 10^k, in steps that keep the power finite so that a long run of
// digits with a large negative scale still lands near its value.
Extended applyScale(Extended m, std::int64_t k) {
    constexpr std::int64_t step = 4096;
    const Extended stepPower = 1e4096L;
    for (; k > step; k -= step)
        m *= stepPower;
    for (; k < -step; k += step)
        m /= stepPower;
    return k >= 0 ? m * powerOfTen(k) : m / powerOfTen(-k);
}

// Reads the longest leading part of the text (after leading blanks) that is a
// complete number text: a text that goes wrong further on keeps what came
// before the offending character, with its sign, point and exponent. One
// pass, so that a line of any length costs time in proportion to it.
Extended readNumber(std::string_view text) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    bool hasSign = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        hasSign = true;
        ++i;
    }
    const std::size_t afterSign = i;

    Extended mantissa = 0;
    std::int64_t fractionDigits = 0;
    for (; i < n && isDigit(text[i]); ++i)
        mantissa = appendDigit(mantissa, text[i]);
    if (i < n && text[i] == '.') {
        for (++i; i < n && isDigit(text[i]); ++i) {
            mantissa = appendDigit(mantissa, text[i]);
            ++fractionDigits;
        }
    }

    std::int64_t exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool exponentNegative = false;
        if (j < n && (text[j] == '-' || text[j] == '+')) {
            exponentNegative = text[j] == '-';
            ++j;
        }
        // An exponent letter without a digit is not part of the number.
        if (j < n && isDigit(text[j])) {
            for (; j < n && isDigit(text[j]); ++j)
                exponent = std::min(exponent * 10 + (text[j] - '0'), exponentCap);
            if (exponentNegative)
                exponent = -exponent;
            i = j;
        }
    }

    // A sign with nothing after it is no number at all.
    if (hasSign && i == afterSign)
        return 0;

    const std::int64_t scale = exponent - fractionDigits;
    Extended magnitude;
    if (scale >= infiniteScale)
        magnitude = std::numeric_limits<Extended>::infinity();
    else if (scale <= -infiniteScale)
        magnitude = 0;
    else
        magnitude = applyScale(mantissa, scale);
    return negative ? -magnitude : magnitude;
}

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
    // m is a whole number here; glibc writes it exactly, all of its digits.
    std::string digits(5000, '\0');
    const int length = std::snprintf(digits.data(), digits.size(), "%.0Lf", m);
    digits.resize(static_cast<std::size_t>(length));
    int decimalExponent = length - 1;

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

__extension__ typedef unsigned __int128 Uint128;

// 10^0 to 10^37: every whole number below 2^120 has fewer than 38 digits.
constexpr std::array<Uint128, 38> powersOfTen = [] {
    std::array<Uint128, 38> powers{};
    Uint128 p = 1;
    for (Uint128& power : powers) {
        power = p;
        p *= 10;
    }
    return powers;
}();

int digitCount(Uint128 whole) {
    int count = 1;
    while (count < static_cast<int>(powersOfTen.size()) && whole >= powersOfTen[count])
        ++count;
    return count;
}

} // namespace

namespace detail {

DigitString printedDigits(Extended m) {
    // printf writes the locale's decimal mark, which the window's toolkit may
    // have set to a comma: only the digits of its text are used.
    char buffer[64];
    DigitString s;
    const auto takeDigits = [&s](std::string_view text) {
        for (const char c : text) {
            if (isDigit(c))
                s.digits[static_cast<std::size_t>(s.length++)] = c;
        }
    };
    if (m < 10) {
        std::snprintf(buffer, sizeof buffer, "%.17Lf", m);
        takeDigits(buffer);
        s.wholeLength = s.length - 17;
    } else {
        std::snprintf(buffer, sizeof buffer, "%.17Le", m); // d.ddddddddddddddddde+XX
        const std::string_view text = buffer;
        const std::size_t e = text.find('e');
        takeDigits(text.substr(0, e));
        s.wholeLength = std::atoi(buffer + e + 1) + 1;
        // A whole number of more than 18 digits ends in zeros.
        while (s.length < s.wholeLength)
            s.digits[static_cast<std::size_t>(s.length++)] = '0';
    }
    return s;
}

std::optional<DigitString> exactDigits(Extended m) {
    if (!(m < 0x1p120L) || (m != 0 && m < 0x1p-64L))
        return std::nullopt;
    // m = significand * 2^exponent, from the fields of the x87 format: the
    // significand with its explicit leading bit, the exponent biased by 16383.
    std::uint64_t significand;
    std::uint16_t exponentField;
    std::memcpy(&significand, &m, sizeof significand);
    std::memcpy(&exponentField, reinterpret_cast<const char*>(&m) + sizeof significand,
                sizeof exponentField);
    const int exponent = (exponentField & 0x7fff) - 16383 - 63;

    // The digit string is q = m * 10^places rounded to a whole number: with
    // `places` fraction digits, or with -places zeros after it when negative.
    int places = 17;
    if (m >= 10) {
        // m >= 10 has exponent >= -60, so the shift right stays below 64.
        const Uint128 whole =
            exponent >= 0 ? Uint128{significand} << exponent : Uint128{significand >> -exponent};
        places = 18 - digitCount(whole);
    }

    // m * 10^places = numerator / denominator, both below 2^128. With the
    // significand below 2^64 and k = -exponent:
    // - m < 10: significand * 10^17 < 2^64 * 2^57 over 2^k, k <= 127 as m >= 2^-64;
    // - 10 <= m < 10^18: places <= 16, significand * 10^places < 2^64 * 2^54
    //   over 2^k, k <= 60;
    // - 10^18 <= m < 2^63, exponent < 0: 19 digits, significand over 10 * 2^k, k <= 4;
    // - exponent >= 0: the whole number m < 2^120 over 10^-places <= 10^19.
    Uint128 numerator = significand;
    Uint128 denominator = 1;
    if (exponent >= 0)
        numerator <<= exponent;
    else if (significand != 0)
        denominator <<= -exponent;
    if (places >= 0)
        numerator *= powersOfTen[static_cast<std::size_t>(places)];
    else
        denominator *= powersOfTen[static_cast<std::size_t>(-places)];

    // To nearest, halves to even, as glibc's conversion rounds.
    Uint128 q = numerator / denominator;
    const Uint128 remainder = numerator % denominator;
    if (remainder > denominator - remainder || (remainder == denominator - remainder && q % 2 == 1))
        ++q;
    // From ten on a carry into a 19th digit makes the string one digit longer
    // in front and one shorter behind: still 18 significant digits.
    if (m >= 10 && q == powersOfTen[18]) {
        q /= 10;
        --places;
    }

    // q <= 10^18. Below one the whole part is a single 0.
    char buffer[20];
    std::size_t begin = sizeof buffer;
    const int minimumDigits = places >= 0 ? places + 1 : 1;
    for (auto value = static_cast<std::uint64_t>(q);
         value > 0 || static_cast<int>(sizeof buffer - begin) < minimumDigits; value /= 10)
        buffer[--begin] = static_cast<char>('0' + value % 10);

    DigitString s;
    s.length = static_cast<int>(sizeof buffer - begin);
    std::copy(buffer + begin, buffer + sizeof buffer, s.digits.begin());
    for (; places < 0; ++places)
        s.digits[static_cast<std::size_t>(s.length++)] = '0';
    s.wholeLength = s.length - places;
    return s;
}

} // namespace detail

namespace {

// The digit string of 0 <= m < 2^120: the exact one where it is defined, else
// from the C library.
detail::DigitString digitString(Extended m) {
    if (const auto exact = detail::exactDigits(m))
        return *exact;
    return detail::printedDigits(m);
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
        for (; d[i] == '9'; --i)
            d[i] = '0';
        ++d[i];
        if (i == 0)
            first = 0;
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
    // Whatever status flags reading leaves behind are harmless: every checked
    // operation clears them before it runs.
    return readNumber(text);
}

std::string formatFixed(Extended value, int width, int decimals) {
    width = std::min(width, 255);
    decimals = std::max(decimals, 0);
    std::string text;
    if (std::isnan(value)) {
        text = "Nan";
    } else if (std::isinf(value)) {
        text = value > 0 ? "+Inf" : "-Inf";
    } else {
        const bool negative = std::signbit(value);
        const Extended m = std::fabs(value);
        if (m >= 0x1p120L)
            text = exponentForm(m, negative, std::clamp(width - 8, 2, 18));
        else
            text = fixedForm(digitString(m), negative, decimals);
    }
    if (text.size() < static_cast<std::size_t>(std::max(width, 0)))
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

} // namespace kelvane
