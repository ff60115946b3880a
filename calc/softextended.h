// SPDX-License-Identifier: GPL-3.0-or-later
// The x87 double-extended format in plain integer arithmetic, for processors
// without the x87 unit: the same bits and the same faults as the hardware.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>

namespace kelvane {

// std::bit_cast, which the libc++ of emscripten 3.1 does not have yet.
template <typename To, typename From> constexpr To bitCast(const From& from) {
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

// Fault bits as the x87 status word numbers them: the three conditions that
// stop a calculation. Its other flags (denormal, underflow, inexact) are
// never raised here.
namespace softfault {
constexpr unsigned invalid = 0x01;
constexpr unsigned zeroDivide = 0x04;
constexpr unsigned overflow = 0x08;
constexpr unsigned all = invalid | zeroDivide | overflow;
} // namespace softfault

// The exponent field of 1.0; the largest field is that of infinity and NaN.
constexpr int exponentBias = 0x3fff;
constexpr int maxExponentField = 0x7fff;

// 64-bit significand with explicit integer bit, 15-bit exponent biased by
// exponentBias, sign in the top bit of the exponent word.
class SoftExtended {
public:
    constexpr SoftExtended() = default;

    // Exact, as the x87 loads a double (a signalling NaN comes in quiet).
    constexpr SoftExtended(double value) { *this = fromDouble(bitCast<std::uint64_t>(value)); }

    template <std::integral T> constexpr SoftExtended(T value) {
        if constexpr (std::is_signed_v<T>) {
            const bool negative = value < 0;
            const auto m = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                    : static_cast<std::uint64_t>(value);
            *this = fromUnsigned(m, negative);
        } else {
            *this = fromUnsigned(static_cast<std::uint64_t>(value), false);
        }
    }

    // A long double is the x87 value on one processor and something else on
    // the next: constants give their bits instead.
    SoftExtended(long double) = delete;

    static constexpr SoftExtended fromBits(std::uint16_t signExponent, std::uint64_t significand) {
        SoftExtended x;
        x.signExponent_ = signExponent;
        x.significand_ = significand;
        return x;
    }

    constexpr std::uint16_t signExponent() const { return signExponent_; }
    constexpr std::uint64_t significand() const { return significand_; }
    constexpr bool signBit() const { return (signExponent_ & 0x8000) != 0; }
    constexpr int exponentField() const { return signExponent_ & maxExponentField; }
    constexpr bool isInfinite() const {
        return exponentField() == maxExponentField && significand_ == integerBit;
    }
    // Not-a-number as the x87 sees it: a NaN, and every pattern it rejects as
    // an operand (a pseudo-NaN or pseudo-infinity, and an unnormal or
    // pseudo-zero: exponent above zero without the integer bit), which it
    // compares unordered and reads as the default NaN.
    constexpr bool isNan() const {
        return exponentField() == maxExponentField
                   ? !isInfinite()
                   : exponentField() != 0 && !(significand_ & integerBit);
    }
    constexpr SoftExtended magnitude() const {
        return fromBits(signExponent_ & maxExponentField, significand_);
    }

    // The unchecked operations: the x87's results with every fault masked.
    friend SoftExtended operator+(SoftExtended a, SoftExtended b);
    friend SoftExtended operator-(SoftExtended a, SoftExtended b);
    friend SoftExtended operator*(SoftExtended a, SoftExtended b);
    friend SoftExtended operator/(SoftExtended a, SoftExtended b);
    friend constexpr SoftExtended operator-(SoftExtended a) {
        return fromBits(a.signExponent_ ^ 0x8000, a.significand_);
    }
    SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
    SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }
    SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
    SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }

    // Ordered comparison; not-a-number is unordered with everything.
    friend bool operator==(SoftExtended a, SoftExtended b);
    friend bool operator<(SoftExtended a, SoftExtended b);
    friend bool operator>(SoftExtended a, SoftExtended b) { return b < a; }
    friend bool operator<=(SoftExtended a, SoftExtended b) { return a < b || a == b; }
    friend bool operator>=(SoftExtended a, SoftExtended b) { return b < a || a == b; }

private:
    static constexpr std::uint64_t integerBit = std::uint64_t{1} << 63;

    static constexpr SoftExtended fromUnsigned(std::uint64_t m, bool negative) {
        const std::uint16_t sign = negative ? 0x8000 : 0;
        if (m == 0) {
            return fromBits(sign, 0);
        }
        const int shift = std::countl_zero(m);
        return fromBits(static_cast<std::uint16_t>(sign | (exponentBias + 63 - shift)), m << shift);
    }

    static constexpr SoftExtended fromDouble(std::uint64_t bits) {
        const std::uint16_t sign = (bits >> 63) ? 0x8000 : 0;
        const int exponent = static_cast<int>((bits >> 52) & 0x7ff);
        const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
        if (exponent == 0x7ff) {
            const std::uint64_t quiet = fraction != 0 ? std::uint64_t{1} << 62 : 0;
            return fromBits(sign | maxExponentField, integerBit | quiet | fraction << 11);
        }
        if (exponent == 0) {
            if (fraction == 0) {
                return fromBits(sign, 0);
            }
            const int shift = std::countl_zero(fraction);
            return fromBits(static_cast<std::uint16_t>(sign | (exponentBias - 1022 - (shift - 11))),
                            fraction << shift);
        }
        return fromBits(static_cast<std::uint16_t>(sign | (exponent - 1023 + exponentBias)),
                        integerBit | fraction << 11);
    }

    std::uint64_t significand_ = 0;
    std::uint16_t signExponent_ = 0;
};

// Each sets in `faults` the bits of the conditions the x87 raises and returns
// the result the x87 gives with those conditions masked.
SoftExtended softAdd(SoftExtended a, SoftExtended b, unsigned& faults);
SoftExtended softSub(SoftExtended a, SoftExtended b, unsigned& faults);
SoftExtended softMul(SoftExtended a, SoftExtended b, unsigned& faults);
SoftExtended softDiv(SoftExtended a, SoftExtended b, unsigned& faults);
SoftExtended softSqrt(SoftExtended a, unsigned& faults);
// Rounded to the double format (the bits of the double).
std::uint64_t softToDouble(SoftExtended a, unsigned& faults);
// Rounded to the nearest integer, halves to even; out of range: invalid and
// the integer indefinite.
std::int64_t softToInt64(SoftExtended a, unsigned& faults);

} // namespace kelvane
