// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/numbers.h"
#include "calc/numbers_detail.h"
#include "calc/powersoften.h"
#include "tests/calc/extended_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvane {
namespace {

using detail::DigitString;

// The routines under test, in the long double that the judges work in.
long double parse(std::string_view text) {
    return native(parseNumber(text));
}

std::string format(long double value, int width, int decimals) {
    return formatFixed(ext(value), width, decimals);
}

#if KELVANE_NATIVE_X87
std::optional<DigitString> exactDigits(long double m) {
    return detail::exactDigits(ext(m));
}

// The digit string from the C library's conversion. printf writes the
// locale's decimal mark, which the window's toolkit may have set to a comma:
// only the digits of its text are used.
DigitString printedDigits(long double m) {
    char buffer[64];
    DigitString s;
    const auto takeDigits = [&s](std::string_view text) {
        for (const char c : text) {
            if (c >= '0' && c <= '9') {
                s.digits[static_cast<std::size_t>(s.length++)] = c;
            }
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
        while (s.length < s.wholeLength) {
            s.digits[static_cast<std::size_t>(s.length++)] = '0';
        }
    }
    return s;
}
#endif

constexpr long double inf = std::numeric_limits<long double>::infinity();
// The largest finite extended value, whatever the width of long double.
const long double largestExtended = native(extendedFromBits(0x7ffe, 0xffffffffffffffffULL));

// ---------------------------------------------------------------- parseNumber

struct ParseCase {
    std::string text;
    long double expected;
};

// Control characters spelled out, so that a case's name stays on one line.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << '"';
    for (const char ch : c.text) {
        if (ch == '\t') {
            *os << "\\t";
        } else if (ch == '\r') {
            *os << "\\r";
        } else if (ch == '\n') {
            *os << "\\n";
        } else {
            *os << ch;
        }
    }
    *os << '"';
}

class ParseNumberTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberTest, GivesTheValueOfTheText) {
    const ParseCase& c = GetParam();
    const long double value = parse(c.text);
    // Compared as extended values, and the sign of a zero counts too; where
    // long double is wider, the expected literal is first rounded to extended.
    const long double expected = native(ext(c.expected));
    EXPECT_EQ(value, expected);
    EXPECT_EQ(std::signbit(value), std::signbit(expected));
}

INSTANTIATE_TEST_SUITE_P(
    ValidTexts, ParseNumberTest,
    ::testing::Values(
        ParseCase{"", 0}, ParseCase{"0", 0}, ParseCase{"1300", 1300}, ParseCase{"-30", -30},
        ParseCase{"+7", 7}, ParseCase{"  5", 5}, ParseCase{".", 0}, ParseCase{".5", 0.5L},
        ParseCase{"5.", 5}, ParseCase{"2.5e1", 25}, ParseCase{"1E-2", 0.01L},
        ParseCase{"5e+3", 5000}, ParseCase{"e5", 0}, ParseCase{"-0", -0.0L}, ParseCase{"-.", -0.0L},
        ParseCase{"0.1", 0.1L}, ParseCase{"3.141592", 3.141592L}, ParseCase{"123.456", 123.456L},
        ParseCase{"9999999999999999999", 9999999999999999999.0L},
        ParseCase{"1234567890123456789e8", 1234567890123456789e8L}, ParseCase{"1e400", 1e400L},
        ParseCase{"0.000000000000000000000000001", 1e-27L}, ParseCase{"1e5120", inf},
        ParseCase{"-1e6000", -inf}, ParseCase{"0e6000", inf}, ParseCase{"1e-6000", 0},
        ParseCase{"-1e-6000", -0.0L}));

// Texts that are not numbers as a whole: the longest leading part that is a
// number counts, with its sign, point and exponent.
INSTANTIATE_TEST_SUITE_P(
    InvalidTexts, ParseNumberTest,
    ::testing::Values(ParseCase{" ", 0}, ParseCase{"   ", 0}, ParseCase{"-", 0}, ParseCase{"+", 0},
                      ParseCase{"x", 0}, ParseCase{"12 ", 12}, ParseCase{"200 ", 200},
                      ParseCase{"-12 ", -12}, ParseCase{"1.5 ", 1.5L}, ParseCase{"-3.25x", -3.25L},
                      ParseCase{"1.5e", 1.5L}, ParseCase{"2.5e1x", 25}, ParseCase{"1,5", 1},
                      ParseCase{"2,75", 2}, ParseCase{"- 5", 0}, ParseCase{"2.5e+", 2.5L},
                      ParseCase{"1e-", 1}, ParseCase{"1.2.3", 1.2L}, ParseCase{"1e5e5", 100000},
                      ParseCase{"--5", 0}, ParseCase{"+-5", 0}, ParseCase{"1 2", 1},
                      ParseCase{"\t5", 0}, ParseCase{"5\t", 5}, ParseCase{"-.5x", -0.5L},
                      ParseCase{"-e", 0}, ParseCase{"-e5x", -0.0L}, ParseCase{"7\r\n", 7}));

// A text is a number as a whole only when nothing of it is cut off, however
// its bytes arrive.
TEST(NumberText, IsWholeOnlyWhenNoByteIsCutOff) {
    const std::pair<std::string_view, bool> cases[] = {
        {"1300", true},   {"  -30", true},  {"+.5", true},   {"5.", true},   {".", true},
        {"2.5e+1", true}, {"e5", true},     {"1e400", true}, {"", false},    {"  ", false},
        {"-", false},     {"1300 ", false}, {"1,5", false},  {"1e", false},  {"1e+", false},
        {"1.2.3", false}, {"\t5", false},   {"5x", false},   {"- 5", false}, {"7\r\n", false}};
    for (const auto& [text, whole] : cases) {
        EXPECT_EQ(isNumberText(text), whole) << '"' << text << '"';
        NumberReader reader;
        for (const char c : text) {
            reader.feed(std::string_view(&c, 1));
        }
        EXPECT_EQ(reader.complete(), whole) << '"' << text << "\" byte by byte";
    }
}

// The judges below (glibc's strtold and printf, the exact expansion of a long
// double) need long double to be the x87 format.
#if KELVANE_NATIVE_X87
// Texts of up to 19 digits with a scale within 27 decades come out correctly
// rounded; glibc's strtold is correctly rounded and serves as the judge.
TEST(ParseNumber, ShortTextsAreCorrectlyRounded) {
    std::mt19937_64 random(20260101);
    for (int n = 0; n < 4000; ++n) {
        const int digitCount = 1 + static_cast<int>(random() % 19);
        std::string digits;
        for (int i = 0; i < digitCount; ++i) {
            digits += static_cast<char>('0' + random() % 10);
        }
        const int point = static_cast<int>(random() % (digitCount + 1));
        const int fraction = digitCount - point;
        const int scale = static_cast<int>(random() % 55) - 27;
        std::string text = random() % 2 ? "-" : "";
        text += digits.substr(0, point) + "." + digits.substr(point);
        text += "e" + std::to_string(scale + fraction);
        SCOPED_TRACE(text);
        EXPECT_EQ(parse(text), std::strtold(text.c_str(), nullptr));
    }
}

#endif

TEST(ParseNumber, LongTextsAreReadInOnePass) {
    // Millions of characters, with and without an offending end: a reader
    // that retried shorter parts would not finish.
    const std::string zeros(2'000'000, '0');
    const std::string scaled = "0." + zeros + "5e2000005"; // 5 * 10^4
    EXPECT_EQ(parse(scaled), 50000);
    EXPECT_EQ(parse(scaled + " x"), 50000);
    EXPECT_EQ(parse("-" + scaled + "e"), -50000);
    EXPECT_EQ(parse("1" + zeros + zeros + zeros), inf);
    EXPECT_EQ(parse(std::string(3'000'000, ' ') + "7"), 7);
    EXPECT_EQ(parse("3" + std::string(3'000'000, ' ')), 3);
    EXPECT_EQ(parse("1e" + zeros + "1"), 10);
    EXPECT_EQ(parse("1e" + std::string(40, '9')), inf);
    EXPECT_EQ(parse("1e-" + std::string(40, '9')), 0);
}

TEST(ParseNumber, ReachesTheEndsOfTheExtendedRange) {
    // Scales beyond the range of a single power of ten are applied in steps.
    EXPECT_GT(parse("1e-4940"), 0);
    EXPECT_NEAR(static_cast<double>(parse("1" + std::string(100, '0') + "e-5000") * 1e4900L), 1.0,
                1e-15);
    EXPECT_EQ(parse("1e4933"), inf);
    EXPECT_NEAR(static_cast<double>(parse("1.1e4932") / 1e4932L), 1.1, 1e-15);
}

// ---------------------------------------------------------------- formatFixed

struct FormatCase {
    long double value;
    int width;
    int decimals;
    std::string expected;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << static_cast<double>(c.value) << " w" << c.width << " d" << c.decimals;
}

class FormatFixedTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatFixedTest, WritesTheText) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(format(c.value, c.width, c.decimals), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rounding, FormatFixedTest,
    ::testing::Values(FormatCase{0, 5, 1, "  0.0"}, FormatCase{-0.0L, 5, 1, " -0.0"},
                      FormatCase{-0.03L, 5, 1, " -0.0"}, FormatCase{0.96L, 5, 1, "  1.0"},
                      FormatCase{12.25L, 5, 1, " 12.3"}, FormatCase{9.96L, 5, 1, " 10.0"},
                      FormatCase{99.96L, 5, 1, "100.0"}, FormatCase{2.675, 5, 2, " 2.67"},
                      FormatCase{279500.0L / 10000, 5, 1, " 28.0"},
                      FormatCase{static_cast<double>(279500.0 / 10000), 5, 1, " 27.9"},
                      FormatCase{1300, 4, 0, "1300"}, FormatCase{220, 4, 0, " 220"},
                      FormatCase{-30, 4, 0, " -30"}, FormatCase{2.5, 4, 0, "   3"},
                      FormatCase{-2.5, 4, 0, "  -3"}, FormatCase{12.5, 4, 0, "  13"},
                      FormatCase{8, 2, 0, " 8"}, FormatCase{16, 2, 0, "16"},
                      FormatCase{0.4411560807L, 5, 3, "0.441"}, FormatCase{0.0005L, 5, 3, "0.001"},
                      FormatCase{0.49, 0, 0, "0"}, FormatCase{123456, 5, 1, "123456.0"},
                      FormatCase{-123456, 5, 1, "-123456.0"},
                      FormatCase{0.125L, 1, 25, "0.1250000000000000000000000"},
                      // Below 10 the digits stop at the 17th place, from 10 on at the 18th digit.
                      FormatCase{1.0000000000000000049L, 0, 17, "1.00000000000000000"},
                      FormatCase{1.000000000000000005L, 0, 16, "1.0000000000000000"},
                      FormatCase{10.00000000000000005L, 0, 16, "10.0000000000000001"},
                      FormatCase{123456789012345678901.0L, 0, 2, "123456789012345679000.00"},
                      FormatCase{0x1p119L, 0, 0, "664613997892457936000000000000000000"}));

INSTANTIATE_TEST_SUITE_P(
    SpecialValues, FormatFixedTest,
    ::testing::Values(FormatCase{std::numeric_limits<long double>::quiet_NaN(), 5, 1, "  Nan"},
                      FormatCase{inf, 5, 1, " +Inf"}, FormatCase{-inf, 2, 0, "-Inf"},
                      FormatCase{inf, 0, 3, "+Inf"}));

// From 2^120 on: width - 8 significant digits (2 to 18), halves away from zero.
INSTANTIATE_TEST_SUITE_P(ExponentForm, FormatFixedTest,
                         ::testing::Values(FormatCase{0x1p120L, 5, 1, " 1.3E+0036"},
                                           FormatCase{-0x1p120L, 5, 1, "-1.3E+0036"},
                                           FormatCase{0x1p120L, 20, 1, " 1.32922799578E+0036"},
                                           FormatCase{0x1p120L, 30, 3,
                                                      "     1.32922799578491587E+0036"},
                                           FormatCase{0x1p120L, 11, 0, " 1.33E+0036"},
                                           FormatCase{9.96e40L, 5, 1, " 1.0E+0041"},
                                           FormatCase{9.9999e40L, 12, 1, " 1.000E+0041"},
                                           FormatCase{largestExtended, 10, 1, " 1.2E+4932"},
                                           FormatCase{-1e400L, 0, 0, "-1.0E+0400"}));

// The patterns the x87 rejects as operands (pseudo-NaN, pseudo-infinity,
// unnormal, pseudo-zero) it reads as not-a-number; no operation makes them.
TEST(FormatFixed, WritesNanForThePatternsTheX87Rejects) {
    const ExtendedBits patterns[] = {
        {0x7fff, 7}, {0xffff, 0}, {0x3fff, 0x4000000000000000}, {0xe8fc, 0}, {0x0001, 0x7fff}};
    for (const ExtendedBits& p : patterns) {
        EXPECT_EQ(formatFixed(extendedFromBits(p.signExponent, p.significand), 5, 1), "  Nan")
            << std::hex << p.signExponent << ':' << p.significand;
    }
}

TEST(FormatFixed, CapsTheWidthAt255) {
    EXPECT_EQ(format(1, 300, 0), std::string(254, ' ') + "1");
    EXPECT_EQ(format(1, 255, 0).size(), 255U);
}

TEST(FormatFixed, WritesThePointWhateverTheLocale) {
    // The window's toolkit takes the C locale from the environment; a German
    // one has printf write a decimal comma.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const auto tryCommaLocales = [] {
        for (const char* name :
             {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"}) {
            if (std::setlocale(LC_NUMERIC, name) &&
                std::string(std::localeconv()->decimal_point) != ".") {
                return true;
            }
        }
        return false;
    };
    // scripts/setup.sh generates de_DE.UTF-8 on every machine that runs the tests.
    if (!tryCommaLocales()) {
        std::setlocale(LC_NUMERIC, previous.c_str());
        FAIL() << "no locale with a decimal comma is installed (scripts/setup.sh generates "
                  "de_DE.UTF-8)";
    }
    EXPECT_EQ(format(2.675L, 5, 2), " 2.68");
    EXPECT_EQ(format(-0.03L, 5, 1), " -0.0");
    EXPECT_EQ(format(279500.0L / 10000, 5, 1), " 28.0");
    EXPECT_EQ(format(0x1p120L, 5, 1), " 1.3E+0036");
    EXPECT_EQ(parse("2.5"), 2.5L);
    std::setlocale(LC_NUMERIC, previous.c_str());
}

#if KELVANE_NATIVE_X87
// An independent reference: the exact decimal expansion of the binary value
// with schoolbook big-number arithmetic, then the same two roundings.

// Decimal digits, least significant first.
using BigDecimal = std::vector<std::uint32_t>;

void multiplySmall(BigDecimal& digits, std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (auto& d : digits) {
        const std::uint64_t x = d * factor + carry;
        d = static_cast<std::uint32_t>(x % 10);
        carry = x / 10;
    }
    for (; carry > 0; carry /= 10) {
        digits.push_back(static_cast<std::uint32_t>(carry % 10));
    }
}

struct ExactDecimal {
    std::string whole;    // without leading zeros, "0" for values below one
    std::string fraction; // every digit up to the last non-zero one
};

ExactDecimal exactDecimal(long double m) {
    int exponent = 0;
    const long double fraction = std::frexp(m, &exponent);
    auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    exponent -= 64; // m = significand * 2^exponent
    BigDecimal digits;
    for (; significand > 0; significand /= 10) {
        digits.push_back(static_cast<std::uint32_t>(significand % 10));
    }
    // m * 10^places is a whole number: multiply by 2^exponent, or by 5^-exponent
    // with -exponent decimal places.
    const int places = exponent < 0 ? -exponent : 0;
    for (int left = std::abs(exponent); left > 0; left -= 13) {
        const int step = std::min(left, 13);
        std::uint64_t factor = 1;
        for (int i = 0; i < step; ++i) {
            factor *= exponent < 0 ? 5 : 2;
        }
        multiplySmall(digits, factor);
    }
    std::string text;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        text += static_cast<char>('0' + *it);
    }
    if (text.size() <= static_cast<std::size_t>(places)) {
        text.insert(0, places + 1 - text.size(), '0');
    }
    ExactDecimal result{text.substr(0, text.size() - places), text.substr(text.size() - places)};
    result.whole.erase(0, std::min(result.whole.find_first_not_of('0'), result.whole.size() - 1));
    return result;
}

// Adds one unit in the last place of a digit run; a carry out of the front
// prepends a one.
std::string addUnit(std::string digits) {
    int i = static_cast<int>(digits.size()) - 1;
    for (; i >= 0 && digits[i] == '9'; --i) {
        digits[i] = '0';
    }
    if (i < 0) {
        digits.insert(digits.begin(), '1');
    } else {
        ++digits[i];
    }
    return digits;
}

// Cuts `digits` after `keep` digits; `halfEven` decides exact halves towards
// an even last digit, otherwise halves go away from zero.
std::string roundDigits(const std::string& digits, std::size_t keep, bool halfEven) {
    if (digits.size() <= keep) {
        return digits + std::string(keep - digits.size(), '0');
    }
    std::string kept = digits.substr(0, keep);
    const std::string rest = digits.substr(keep);
    const bool aboveHalf =
        rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
    const bool half = rest[0] == '5' && !aboveHalf;
    const bool lastOdd = !kept.empty() && (kept.back() - '0') % 2 == 1;
    if (aboveHalf || (half && (!halfEven || lastOdd))) {
        kept = addUnit(kept);
    }
    return kept;
}

std::string referenceFormat(long double value, int width, int decimals) {
    std::string text;
    const bool negative = std::signbit(value);
    const long double m = std::fabs(value);
    const ExactDecimal exact = exactDecimal(m);
    const std::string all = exact.whole + exact.fraction;
    if (m >= 0x1p120L) {
        const std::size_t n = std::clamp(width - 8, 2, 18);
        std::string digits = roundDigits(all, n, false);
        auto decimalExponent = exact.whole.size() - 1;
        if (digits.size() > n) {
            digits.pop_back();
            ++decimalExponent;
        }
        char exponentText[16];
        std::snprintf(exponentText, sizeof exponentText, "E+%04zu", decimalExponent);
        text = (negative ? "-" : " ") + digits.substr(0, 1) + "." + digits.substr(1) + exponentText;
    } else {
        // The first rounding: to nearest (halves to even) at the 17th place
        // below ten, at the 18th significant digit from ten on.
        std::string digitString;
        std::size_t digitWhole = exact.whole.size();
        if (m < 10) {
            digitString = roundDigits(all, digitWhole + 17, true);
            digitWhole = digitString.size() - 17;
        } else {
            digitString = roundDigits(all, 18, true);
            if (digitString.size() > 18) {
                digitString.pop_back();
                ++digitWhole;
            }
            if (digitString.size() < digitWhole) {
                digitString.resize(digitWhole, '0');
            }
        }
        // The second rounding: halves away from zero at `decimals` places.
        const std::string rounded = roundDigits(digitString, digitWhole + decimals, false);
        const std::size_t roundedWhole = rounded.size() - decimals;
        text = (negative ? "-" : "") + rounded.substr(0, roundedWhole);
        if (decimals > 0) {
            text += "." + rounded.substr(roundedWhole);
        }
    }
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, width - text.size(), ' ');
    }
    return text;
}

TEST(FormatFixed, AgreesWithExactDecimalExpansion) {
    std::mt19937_64 random(4711);
    for (int n = 0; n < 3000; ++n) {
        long double value;
        switch (n % 4) {
        case 0: // any bit pattern between 2^-70 and 2^140
            value = std::ldexp(static_cast<long double>(random() | 1ULL << 63) * 0x1p-64L,
                               static_cast<int>(random() % 211) - 70);
            break;
        case 1: // few bits: exact halves and quarters on the rounding digit
            value = std::ldexp(static_cast<long double>(random() % 100000),
                               -static_cast<int>(random() % 8));
            break;
        case 2: // doubles with few decimals, the values a label meets
            value = static_cast<double>(static_cast<long double>(random() % 2000000) / 1000);
            break;
        default: // extended quotients such as an area in dm²
            value = static_cast<long double>(random() % 10000000) / 10000;
            break;
        }
        if (random() % 3 == 0) {
            value = -value;
        }
        const int width = static_cast<int>(random() % 31);
        const int decimals = static_cast<int>(random() % 21);
        SCOPED_TRACE(::testing::Message()
                     << std::hexfloat << value << " w" << width << " d" << decimals);
        EXPECT_EQ(format(value, width, decimals), referenceFormat(value, width, decimals));
    }
}

// ------------------------------------------- the digit string, exact and printed

// The digit string with its point, e.g. "0.44115608070000000".
std::string shown(const DigitString& s) {
    std::string text(s.digits.data(), static_cast<std::size_t>(s.length));
    text.insert(static_cast<std::size_t>(s.wholeLength), ".");
    return text;
}

// An odd number in [low, high), high even.
std::uint64_t oddBetween(std::mt19937_64& random, std::uint64_t low, std::uint64_t high) {
    return (low + random() % (high - low)) | 1;
}

// A value with `wholeDigits` digits before the point (1: below ten) whose
// exact decimal expansion ends in a 5 right after the place the digit string
// stops: a half there. Halves exist up to 20 whole digits.
long double halfAtDigitStringEnd(std::mt19937_64& random, int wholeDigits) {
    if (wholeDigits == 1) { // odd multiples of 2^-18 have 18 fraction digits
        return std::ldexp(static_cast<long double>(oddBetween(random, 0, 10ULL << 18)), -18);
    }
    if (wholeDigits <= 18) { // 19 significant digits: 19 - wholeDigits fraction digits
        const int k = 19 - wholeDigits;
        std::uint64_t low = 1;
        for (int i = 1; i < wholeDigits; ++i) {
            low *= 10;
        }
        return std::ldexp(static_cast<long double>(oddBetween(random, low << k, (low * 10) << k)),
                          -k);
    }
    if (wholeDigits == 19) { // odd multiples of 5
        return 5 * static_cast<long double>(oddBetween(random, 200'000'000'000'000'000ULL,
                                                       2'000'000'000'000'000'000ULL));
    }
    // Odd multiples of 50 whose odd part 25t still fits in 64 bits.
    return 50 * static_cast<long double>(
                    oddBetween(random, 200'000'000'000'000'000ULL, 700'000'000'000'000'000ULL));
}

// Whether the exact expansion is a half at the place the digit string stops.
bool isHalfAtDigitStringEnd(long double m) {
    const ExactDecimal exact = exactDecimal(m);
    const std::string all = exact.whole + exact.fraction;
    const std::size_t end = m < 10 ? exact.whole.size() + 17 : 18;
    return all.size() > end && all[end] == '5' &&
           all.find_first_not_of('0', end + 1) == std::string::npos;
}

// Where the integer arithmetic begins and ends, carries that lengthen the
// string, and halves at its last place.
std::vector<long double> digitStringEdges() {
    std::vector<long double> values = {0,
                                       0x1p-64L,
                                       0.001L,
                                       0.0005L,
                                       5e-18L,
                                       0x1p-18L,
                                       3 * 0x1p-18L,
                                       0.99999999999999999L,
                                       9.99999999999999999L,
                                       9.999999999999999995L,
                                       10 + 0x1p-17L,
                                       99.99999999999999999L,
                                       999999999999999999.5L,
                                       1000000000000000005.0L,
                                       1000000000000000015.0L,
                                       18446744073709551615.0L,
                                       0x1.fffffffffffffffep119L};
    // Powers of two and ten and their neighbours.
    long double power = 1;
    for (int k = 1; k <= 36; ++k) {
        power *= 10;
        values.push_back(power);
    }
    for (int k = -64; k < 120; ++k) {
        values.push_back(std::ldexp(1.0L, k));
    }
    values.push_back(1);
    const std::size_t powers = values.size();
    for (std::size_t i = 0; i < powers; ++i) {
        values.push_back(std::nextafter(values[i], 0.0L));
        values.push_back(std::nextafter(values[i], 0x1p120L));
    }
    std::erase_if(values, [](long double m) { return m >= 0x1p120L || (m != 0 && m < 0x1p-64L); });
    return values;
}

TEST(DigitString, ExactAtTheEdgesOfItsArithmetic) {
    for (const long double m : digitStringEdges()) {
        SCOPED_TRACE(::testing::Message() << std::hexfloat << m);
        const auto exact = exactDigits(m);
        ASSERT_TRUE(exact.has_value());
        EXPECT_EQ(shown(*exact), shown(printedDigits(m)));
        for (const int decimals : {0, 1, 3, 17, 20}) {
            EXPECT_EQ(format(m, 5, decimals), referenceFormat(m, 5, decimals));
            EXPECT_EQ(format(-m, 5, decimals), referenceFormat(-m, 5, decimals));
        }
    }
}

TEST(DigitString, HalvesAtItsLastPlaceGoToEven) {
    std::mt19937_64 random(1789);
    for (int wholeDigits = 1; wholeDigits <= 20; ++wholeDigits) {
        for (int n = 0; n < 20; ++n) {
            const long double m = halfAtDigitStringEnd(random, wholeDigits);
            SCOPED_TRACE(::testing::Message() << std::hexfloat << m);
            ASSERT_TRUE(isHalfAtDigitStringEnd(m));
            ASSERT_TRUE(exactDigits(m).has_value());
            for (const int decimals : {1, 17, 20}) {
                EXPECT_EQ(format(-m, 0, decimals), referenceFormat(-m, 0, decimals));
            }
        }
    }
}

// Values below 2^-64 have no exact digit string: the printer writes each of
// them as zero at the 17th place, as the C library does.
TEST(DigitString, TinyValuesPrintAsZeroWithoutADigitString) {
    const long double tiny[] = {std::nextafter(0x1p-64L, 0.0L), 0x1p-65L, 1e-300L, LDBL_MIN,
                                std::numeric_limits<long double>::denorm_min()};
    for (const long double m : tiny) {
        SCOPED_TRACE(::testing::Message() << std::hexfloat << m);
        EXPECT_FALSE(exactDigits(m).has_value());
        EXPECT_EQ(format(m, 5, 17), referenceFormat(m, 5, 17));
        EXPECT_EQ(format(-m, 5, 1), " -0.0");
    }
    EXPECT_FALSE(exactDigits(0x1p120L).has_value());
}

// The values of labels and files all have an exact digit string.
TEST(DigitString, LabelAndFileValuesAreExact) {
    std::mt19937_64 random(1313);
    for (int n = 0; n < 1000; ++n) {
        const long double shownValue =
            std::ldexp(1.0L + static_cast<long double>(random() % 1000) / 1000,
                       static_cast<int>(random() % 34) - 10);
        const long double wholeNumber = static_cast<long double>(random());
        EXPECT_TRUE(exactDigits(shownValue).has_value()) << shownValue;
        EXPECT_TRUE(exactDigits(wholeNumber).has_value()) << wholeNumber;
    }
}

TEST(DigitString, ExactAgreesWithPrintedOnRandomValues) {
    std::mt19937_64 random(8128);
    for (int n = 0; n < 200'000; ++n) {
        long double m;
        switch (n % 4) {
        case 0: // any bit pattern the integer arithmetic takes
            m = std::ldexp(static_cast<long double>(random() | 1ULL << 63) * 0x1p-64L,
                           static_cast<int>(random() % 184) - 63);
            break;
        case 1:
            m = halfAtDigitStringEnd(random, 1 + static_cast<int>(random() % 20));
            break;
        case 2: // few bits
            m = std::ldexp(static_cast<long double>(random() % (1 << 20)),
                           static_cast<int>(random() % 100) - 40);
            break;
        default: // lengths in millimetres as the labels meet them
            m = static_cast<double>(static_cast<long double>(random() % 10'000'000'000ULL) / 1000);
            break;
        }
        const auto exact = exactDigits(m);
        ASSERT_TRUE(exact.has_value()) << std::hexfloat << m;
        ASSERT_EQ(shown(*exact), shown(printedDigits(m))) << std::hexfloat << m;
    }
}

// The powers of ten that scale a text are the values that glibc's x87 powl
// gave for them when the table was made, not the correctly rounded ones. The
// running powl is no judge: the x87's own steps differ between processors
// (on some, 38 powers come out one unit lower or higher). So the table is
// held against exact arithmetic: 10^k exactly up to 10^27; beyond, the
// correctly rounded value or its neighbour on the side of the exact power
// (strtold rounds correctly, in software, on every machine), 403 times the
// neighbour.

// 10^k minus the value m * 2^e, by its sign, in exact integer arithmetic
// (10^k = 5^k * 2^k; m is 64 bits, e - k >= 0 beyond 10^27).
int exactPowerAgainst(int k, std::uint64_t m, int e) {
    std::vector<std::uint32_t> five = {1}; // 5^k, least significant word first
    for (int i = 0; i < k; ++i) {
        std::uint64_t carry = 0;
        for (std::uint32_t& word : five) {
            const std::uint64_t product = std::uint64_t{word} * 5 + carry;
            word = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) {
            five.push_back(static_cast<std::uint32_t>(carry));
        }
    }
    // m * 2^(e - k) in the same words.
    const int shift = e - k;
    std::vector<std::uint32_t> value(static_cast<std::size_t>(shift / 32) + 4, 0);
    const std::size_t word = static_cast<std::size_t>(shift / 32);
    const unsigned bit = static_cast<unsigned>(shift % 32);
    for (std::size_t i = 0; i < 2; ++i) {
        const std::uint64_t half = (m >> (32 * i)) & 0xffffffffU;
        value[word + i] |= static_cast<std::uint32_t>(half << bit);
        value[word + i + 1] |= static_cast<std::uint32_t>((half << bit) >> 32);
    }
    const std::size_t words = std::max(five.size(), value.size());
    five.resize(words, 0);
    value.resize(words, 0);
    for (std::size_t i = words; i-- > 0;) {
        if (five[i] != value[i]) {
            return five[i] < value[i] ? -1 : 1;
        }
    }
    return 0;
}

TEST(PowersOfTen, AreExactOrFaithfulAsTheLibraryMadeThem) {
    long double exact = 1;
    int notCorrectlyRounded = 0;
    for (int k = 0; k <= 4096; ++k) {
        const ExtendedBits& p = libraryPowersOfTen[static_cast<std::size_t>(k)];
        char literal[16];
        std::snprintf(literal, sizeof literal, "1e%d", k);
        const ExtendedBits rounded = extendedBits(ext(std::strtold(literal, nullptr)));
        if (k <= 27) {
            const ExtendedBits product = extendedBits(ext(exact));
            ASSERT_TRUE(p.signExponent == product.signExponent &&
                        p.significand == product.significand)
                << "10^" << k << " is not exact";
            exact *= 10;
            continue;
        }
        if (p.signExponent == rounded.signExponent && p.significand == rounded.significand) {
            continue;
        }
        ++notCorrectlyRounded;
        // One unit from the correctly rounded value, with the exact power between them.
        const long double table = native(extendedFromBits(p.signExponent, p.significand));
        const long double correct =
            native(extendedFromBits(rounded.signExponent, rounded.significand));
        ASSERT_EQ(std::nextafter(correct, table), table) << "10^" << k << " is off by more";
        const int e = (p.signExponent & 0x7fff) - 16383 - 63;
        const int tableSide = exactPowerAgainst(k, p.significand, e);
        ASSERT_EQ(tableSide, table > correct ? -1 : 1)
            << "10^" << k << " lies on the far side of the exact power";
    }
    EXPECT_EQ(notCorrectlyRounded, 403);
}

// The digits of the exponent form come from the binary value; glibc's printf
// writes the same, all of them.
TEST(WholeNumberDigits, AgreeWithPrintf) {
    std::mt19937_64 random(120);
    std::vector<long double> values = {0x1p63L, 0x1p64L, 0x1p120L, LDBL_MAX, 1e400L, 1e4096L};
    for (int n = 0; n < 300; ++n) {
        values.push_back(std::ldexp(static_cast<long double>(random() | 1ULL << 63),
                                    static_cast<int>(random() % 16320)));
    }
    for (const long double m : values) {
        std::string printed(6000, '\0');
        printed.resize(
            static_cast<std::size_t>(std::snprintf(printed.data(), printed.size(), "%.0Lf", m)));
        ASSERT_EQ(detail::wholeNumberDigits(ext(m)), printed) << std::hexfloat << m;
    }
}
#endif

} // namespace
} // namespace kelvane
