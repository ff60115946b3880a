// SPDX-License-Identifier: GPL-3.0-or-later
// Unsigned 128-bit integers as a pair of 64-bit words: the compiler's own
// 128-bit type does the multiplication and division where it has one.
#pragma once

#include <bit>
#include <cstdint>

#if defined(__SIZEOF_INT128__) && !defined(KELVANE_NO_INT128)
#define KELVANE_HAS_INT128 1
#else
#define KELVANE_HAS_INT128 0
#endif

namespace kelvane {

struct U128 {
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;
};

constexpr bool equal(U128 a, U128 b) {
    return a.hi == b.hi && a.lo == b.lo;
}

constexpr bool less(U128 a, U128 b) {
    return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo);
}

constexpr U128 add(U128 a, U128 b) {
    const std::uint64_t lo = a.lo + b.lo;
    return U128{a.hi + b.hi + (lo < a.lo), lo};
}

constexpr U128 sub(U128 a, U128 b) {
    return U128{a.hi - b.hi - (a.lo < b.lo), a.lo - b.lo};
}

// 0 <= n < 128.
constexpr U128 shiftLeft(U128 a, int n) {
    if (n == 0) {
        return a;
    }
    if (n >= 64) {
        return U128{a.lo << (n - 64), 0};
    }
    return U128{a.hi << n | a.lo >> (64 - n), a.lo << n};
}

// 0 <= n < 128.
constexpr U128 shiftRight(U128 a, int n) {
    if (n == 0) {
        return a;
    }
    if (n >= 64) {
        return U128{0, a.hi >> (n - 64)};
    }
    return U128{a.hi >> n, a.lo >> n | a.hi << (64 - n)};
}

// Shifted right by n >= 0, every bit shifted out kept in the lowest bit.
constexpr U128 shiftRightSticky(U128 a, int n) {
    if (n == 0) {
        return a;
    }
    if (n >= 128) {
        return U128{0, (a.hi | a.lo) != 0};
    }
    const U128 q = shiftRight(a, n);
    const bool lost = !equal(shiftLeft(q, n), a);
    return U128{q.hi, q.lo | lost};
}

// Position of the highest set bit; a != 0.
constexpr int highestBit(U128 a) {
    return a.hi ? 127 - std::countl_zero(a.hi) : 63 - std::countl_zero(a.lo);
}

constexpr U128 multiply(std::uint64_t a, std::uint64_t b) {
#if KELVANE_HAS_INT128
    __extension__ using Native = unsigned __int128;
    const Native p = static_cast<Native>(a) * b;
    return U128{static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
    const std::uint64_t a0 = a & 0xffffffff, a1 = a >> 32;
    const std::uint64_t b0 = b & 0xffffffff, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xffffffff) + (p10 & 0xffffffff);
    return U128{p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32),
                (middle << 32) | (p00 & 0xffffffff)};
#endif
}

// a * m, where the caller knows the product to stay below 2^128.
constexpr U128 multiply(U128 a, std::uint64_t m) {
    const U128 low = multiply(a.lo, m);
    return U128{low.hi + a.hi * m, low.lo};
}

// n / d with n.hi < d, so that the quotient fits in 64 bits.
constexpr std::uint64_t divide(U128 n, std::uint64_t d, std::uint64_t& remainder) {
#if KELVANE_HAS_INT128
    __extension__ using Native = unsigned __int128;
    const Native wide = static_cast<Native>(n.hi) << 64 | n.lo;
    remainder = static_cast<std::uint64_t>(wide % d);
    return static_cast<std::uint64_t>(wide / d);
#else
    // One quotient bit at a time; the partial remainder stays below 2d.
    std::uint64_t r = n.hi;
    std::uint64_t q = 0;
    for (int i = 63; i >= 0; --i) {
        const bool carry = (r >> 63) != 0;
        r = r << 1 | ((n.lo >> i) & 1);
        q <<= 1;
        if (carry || r >= d) {
            r -= d;
            q |= 1;
        }
    }
    remainder = r;
    return q;
#endif
}

// The whole square root of n, with n - root^2 in `remainder`.
constexpr std::uint64_t squareRoot(U128 n, U128& remainder) {
    U128 rest{};
    std::uint64_t root = 0;
    for (int i = 0; i < 64; ++i) {
        rest = shiftLeft(rest, 2);
        rest.lo |= n.hi >> 62;
        n = shiftLeft(n, 2);
        // Try the next root bit: (2 root + 1) is what it adds to the square.
        const U128 trial = add(shiftLeft(U128{0, root}, 2), U128{0, 1});
        root <<= 1;
        if (!less(rest, trial)) {
            rest = sub(rest, trial);
            root |= 1;
        }
    }
    remainder = rest;
    return root;
}

} // namespace kelvane
