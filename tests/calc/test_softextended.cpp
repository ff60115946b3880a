// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/softextended.h"
#include "tests/calc/x87reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

// Judged by the x87 unit: compiled wherever there is one.
#if KELVANE_HAS_X87
namespace kelvane {
namespace {

constexpr std::uint64_t top = std::uint64_t{1} << 63;

SoftExtended bits(std::uint16_t signExponent, std::uint64_t significand) {
    return SoftExtended::fromBits(signExponent, significand);
}

// Values where the format or a rounding changes behaviour, each with both signs.
std::vector<SoftExtended> edgeValues() {
    const std::vector<SoftExtended> positive = {
        bits(0, 0),                       // zero
        bits(0, 1),                       // smallest denormal
        bits(0, 3),                       //
        bits(0, top - 1),                 // largest denormal
        bits(0, top),                     // pseudo-denormal
        bits(0, top | 5),                 //
        bits(1, top),                     // smallest normal
        bits(1, top | 1),                 //
        bits(0x3fff, top),                // 1
        bits(0x3fff, top | 1),            // 1 + ulp
        bits(0x3fff, ~std::uint64_t{0}),  // 2 - ulp
        bits(0x3ffe, top),                // 1/2
        bits(0x3fff, top | top >> 1),     // 1.5
        bits(0x4000, top | top >> 2),     // 2.5
        bits(0x4000, 0xc90fd7e45803cd14), // 3.141592
        bits(0x3ff8, 0xa3d70a3d70a3d70a), // 0.01
        bits(0x403e, top),                // 2^63
        bits(0x403d, ~std::uint64_t{0}),  // 2^63 - 1/2
        bits(0x403e, top | 1),            // 2^63 + 1
        bits(0x403d, top | 1),            // 2^62 + 1/2
        bits(0x43fe, 0xfffffffffffff800), // largest double
        bits(0x43fe, 0xfffffffffffffc00), // halfway to 2^1024
        bits(0x43fe, 0xfffffffffffffbff), // just below it
        bits(0x3c01, top),                // smallest normal double
        bits(0x3bcd, top),                // smallest denormal double
        bits(0x3bcc, top),                // half of it
        bits(0x3bcc, top | 1),            //
        bits(0x3bce, top | top >> 1),     // 1.5 denormal units
        bits(0x7ffe, ~std::uint64_t{0}),  // largest
        bits(0x7ffe, top),                //
        bits(0x7fff, top),                // infinity
        bits(0x7fff, top | top >> 1),     // quiet NaN (the default one with the sign)
        bits(0x7fff, top | top >> 1 | 7), //
        bits(0x7fff, top | 7),            // signalling NaN
        bits(0x7fff, 7),                  // pseudo-NaN
        bits(0x7fff, 0),                  // pseudo-infinity
        bits(0x3fff, 0x4000000000000000), // unnormal
        bits(0x3fff, 0),                  // pseudo-zero
        bits(0x68fc, 0),                  //
    };
    std::vector<SoftExtended> values = positive;
    for (const SoftExtended x : positive) {
        values.push_back(-x);
    }
    return values;
}

TEST(SoftExtended, EdgeValuesAgreeWithTheX87) {
    const std::vector<SoftExtended> values = edgeValues();
    for (const SoftExtended a : values) {
        for (const SoftExtended b : values) {
            ASSERT_EQ(x87::differences(a, b), "");
        }
    }
}

// Significands with long runs of equal bits make exact ties and carries in
// every rounding; exponents close together make cancellations, exponents at
// the ends of the range make overflow and gradual underflow.
std::uint64_t significandPattern(std::mt19937_64& random) {
    switch (random() % 5) {
    case 0:
        return random();
    case 1: // a few bits
        return top >> (random() % 64) | top >> (random() % 64) |
               std::uint64_t{1} << (random() % 64);
    case 2: { // a run of ones
        const unsigned length = 1 + static_cast<unsigned>(random() % 63);
        return (~std::uint64_t{0} >> (64 - length)) << (random() % (65 - length));
    }
    case 3: // ones with one hole
        return ~(std::uint64_t{1} << (random() % 64));
    default: // small whole numbers
        return (random() % 2000) << (random() % 54);
    }
}

SoftExtended randomValue(std::mt19937_64& random, int exponentCentre) {
    const int spread = random() % 4 == 0 ? 16383 : 70;
    int field = exponentCentre + static_cast<int>(random() % (2 * spread + 1)) - spread;
    field = std::clamp(field, 0, 0x7fff);
    std::uint64_t significand = significandPattern(random);
    // Mostly well-formed numbers; now and then any bit pattern at all.
    if (field != 0 && random() % 16 != 0) {
        significand |= top;
    }
    const std::uint16_t sign = random() % 2 ? 0x8000 : 0;
    return bits(static_cast<std::uint16_t>(sign | field), significand);
}

TEST(SoftExtended, RandomOperandsAgreeWithTheX87) {
    std::mt19937_64 random(0x87);
    const int centres[] = {0x3fff, 0x3fff, 0x3fff, 0, 40, 0x7ffe, 0x7fe0, 0x3c00, 0x43fe, 0x403e};
    for (int n = 0; n < 300'000; ++n) {
        const int centre = centres[random() % std::size(centres)];
        const SoftExtended a = randomValue(random, centre);
        // The second operand near the first, or anywhere in the same region.
        const SoftExtended b =
            random() % 2 ? randomValue(random, a.exponentField()) : randomValue(random, centre);
        ASSERT_EQ(x87::differences(a, b), "");
    }
}

// Sums and differences that land exactly halfway between two neighbours,
// and products of two 32-bit halves that do.
TEST(SoftExtended, HalfwayCasesAgreeWithTheX87) {
    std::mt19937_64 random(1994);
    for (int n = 0; n < 100'000; ++n) {
        const int field = 1 + static_cast<int>(random() % 0x7ffd);
        const SoftExtended a = bits(static_cast<std::uint16_t>(field), top | random());
        // Half a unit of a's last place, and that plus a little.
        const int half = std::max(field - 64, 0);
        const SoftExtended b = bits(static_cast<std::uint16_t>(half), top | (random() % 2));
        ASSERT_EQ(x87::differences(a, b), "");
        ASSERT_EQ(x87::differences(a, -b), "");
        // 33 by 32 odd bits: a 64- or 65-bit product, the 65th bit a half.
        const std::uint64_t odd33 = (random() | 1 | std::uint64_t{1} << 32) & 0x1ffffffff;
        const std::uint64_t odd32 = (random() | 1 | std::uint64_t{1} << 31) & 0xffffffff;
        ASSERT_EQ(x87::differences(bits(0x3fff, odd33 << 31), bits(0x4000, odd32 << 32)), "");
    }
}

TEST(SoftExtended, ConversionsAreExact) {
    std::mt19937_64 random(64);
    for (int n = 0; n < 100'000; ++n) {
        const std::uint64_t pattern = random() >> (random() % 64);
        const auto whole = static_cast<std::int64_t>(random() % 2 ? pattern : ~pattern);
        ASSERT_TRUE(x87::sameBits(SoftExtended(whole), x87::soft(static_cast<long double>(whole))))
            << whole;
        ASSERT_TRUE(
            x87::sameBits(SoftExtended(pattern), x87::soft(static_cast<long double>(pattern))))
            << pattern;
        const double d = std::bit_cast<double>(random());
        // A signalling NaN comes in quiet, as the unit loads it.
        volatile double loaded = d;
        ASSERT_TRUE(x87::sameBits(SoftExtended(d), x87::soft(static_cast<long double>(loaded))))
            << std::hexfloat << d;
    }
    for (const double d :
         {0.0, -0.0, 5e-324, -2.2250738585072014e-308, 1.7976931348623157e308,
          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::quiet_NaN(),
          std::numeric_limits<double>::signaling_NaN()}) {
        volatile double loaded = d;
        EXPECT_TRUE(x87::sameBits(SoftExtended(d), x87::soft(static_cast<long double>(loaded))))
            << std::hexfloat << d;
    }
    EXPECT_TRUE(x87::sameBits(
        SoftExtended(std::numeric_limits<std::int64_t>::min()),
        x87::soft(static_cast<long double>(std::numeric_limits<std::int64_t>::min()))));
    x87::clear();
}

} // namespace
} // namespace kelvane
#endif
