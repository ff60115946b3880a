#include "calc/numbers.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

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

std::string digitsOf(std::string_view text) {
    std::string digits;
    for (const char c : text) {
        if (isDigit(c))
            digits += c;
    }
    return digits;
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

// The decimal digits of 0 <= m < 2^120 with `decimals` places, rounded half
// away from zero on the digit string that an 18-digit conversion yields.
std::string fixedForm(Extended m, int decimals) {
    // printf writes the locale's decimal mark, which the window's toolkit may
    // have set to a comma: only the digits of its text are used.
    char buffer[64];
    std::string whole;
    std::string fraction;
    if (m < 10) {
        std::snprintf(buffer, sizeof buffer, "%.17Lf", m);
        const std::string digits = digitsOf(buffer);
        whole = digits.substr(0, digits.size() - 17);
        fraction = digits.substr(digits.size() - 17);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.17Le", m); // d.ddddddddddddddddde+XX
        const std::string_view text = buffer;
        const std::size_t e = text.find('e');
        const std::string significant = digitsOf(text.substr(0, e));
        const auto wholeLength = static_cast<std::size_t>(std::atoi(buffer + e + 1) + 1);
        if (wholeLength >= significant.size()) {
            whole = significant + std::string(wholeLength - significant.size(), '0');
        } else {
            whole = significant.substr(0, wholeLength);
            fraction = significant.substr(wholeLength);
        }
    }

    const auto kept = static_cast<std::size_t>(decimals);
    if (fraction.size() <= kept)
        fraction.resize(kept + 1, '0');
    std::string digits = whole + fraction.substr(0, kept);
    if (fraction[kept] >= '5' && incrementDigits(digits))
        digits.insert(digits.begin(), '1');
    const std::size_t wholeLength = digits.size() - kept;
    if (kept == 0)
        return digits;
    return digits.substr(0, wholeLength) + "." + digits.substr(wholeLength);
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
            text.append(negative ? "-" : "").append(fixedForm(m, decimals));
    }
    if (text.size() < static_cast<std::size_t>(std::max(width, 0)))
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

} // namespace kelvane
