// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/wideint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace kelvane {
namespace {

U128 bit(int i) {
    return i < 64 ? U128{0, std::uint64_t{1} << i} : U128{std::uint64_t{1} << (i - 64), 0};
}

U128 bitOr(U128 a, U128 b) {
    return U128{a.hi | b.hi, a.lo | b.lo};
}

// Bit i shifted by n places, or nothing once it leaves the 128 bits.
U128 movedBit(int i, int n) {
    return i + n >= 0 && i + n < 128 ? bit(i + n) : U128{};
}

::testing::AssertionResult same(U128 actual, U128 expected) {
    if (equal(actual, expected)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << std::hex << actual.hi << ':' << actual.lo
                                         << " instead of " << expected.hi << ':' << expected.lo;
}

// Every value of one or two set bits, in either word or across both, shifted
// by every distance: each bit must arrive where it belongs, and a bit shifted
// out to the right must leave the sticky bit set, from whichever word it fell.
TEST(WideInt, ShiftsMoveEveryBitAndKeepEveryLostOne) {
    for (int i = 0; i < 128; ++i) {
        for (int j = i; j < 128; ++j) {
            const U128 value = bitOr(bit(i), bit(j));
            for (int n = 0; n < 128; ++n) {
                ASSERT_TRUE(same(shiftLeft(value, n), bitOr(movedBit(i, n), movedBit(j, n))))
                    << "bits " << i << ", " << j << " << " << n;
                ASSERT_TRUE(same(shiftRight(value, n), bitOr(movedBit(i, -n), movedBit(j, -n))))
                    << "bits " << i << ", " << j << " >> " << n;
            }
            for (int n = 0; n <= 130; ++n) {
                const U128 lost{0, i < n || j < n};
                ASSERT_TRUE(same(shiftRightSticky(value, n),
                                 bitOr(bitOr(movedBit(i, -n), movedBit(j, -n)), lost)))
                    << "bits " << i << ", " << j << " sticky >> " << n;
            }
        }
    }
}

// The 128-bit integer of the compiler judges the products, quotients, sums and
// comparisons; in the build without it (KELVANE_NO_INT128) it judges the
// two-word code.
#if defined(__SIZEOF_INT128__)
__extension__ using Native = unsigned __int128;

Native native(U128 a) {
    return static_cast<Native>(a.hi) << 64 | a.lo;
}

U128 wide(Native a) {
    return U128{static_cast<std::uint64_t>(a >> 64), static_cast<std::uint64_t>(a)};
}

// Mostly words with long runs of ones or zeros, where carries travel far.
std::uint64_t word(std::mt19937_64& random) {
    const std::uint64_t x = random();
    switch (random() % 4) {
    case 0:
        return x;
    case 1:
        return x >> (random() % 64);
    case 2:
        return ~(x >> (random() % 64));
    default:
        return std::uint64_t{1} << (random() % 64);
    }
}

TEST(WideInt, ArithmeticAgreesWithTheCompilersIntegers) {
    std::mt19937_64 random(128);
    for (int n = 0; n < 200'000; ++n) {
        const U128 a{word(random), word(random)};
        const U128 b{word(random), word(random)};
        const Native x = native(a), y = native(b);
        ASSERT_TRUE(same(add(a, b), wide(x + y)));
        ASSERT_TRUE(same(sub(a, b), wide(x - y)));
        ASSERT_EQ(less(a, b), x < y);
        ASSERT_EQ(equal(a, b), x == y);
        if (x != 0) {
            int top = 127;
            while (!(x >> top & 1)) {
                --top;
            }
            ASSERT_EQ(highestBit(a), top);
        }
        ASSERT_TRUE(same(multiply(a.lo, b.lo), wide(static_cast<Native>(a.lo) * b.lo)));
        // Within the documented bounds: a product below 2^128, a quotient
        // below 2^64.
        const U128 small{a.hi >> 32, a.lo};
        const std::uint64_t m = b.lo >> 32;
        ASSERT_TRUE(same(multiply(small, m), wide(native(small) * m)));
        const std::uint64_t d = b.lo | 1;
        const U128 dividend{a.hi % d, a.lo};
        std::uint64_t remainder = 0;
        const std::uint64_t q = divide(dividend, d, remainder);
        ASSERT_EQ(q, static_cast<std::uint64_t>(native(dividend) / d));
        ASSERT_EQ(remainder, static_cast<std::uint64_t>(native(dividend) % d));
    }
}
#endif

} // namespace
} // namespace kelvane
