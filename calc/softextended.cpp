// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/softextended.h"

#include "calc/wideint.h"

#include <utility>

namespace kelvane {

namespace {

// The explicit integer bit of a significand. The same bit serves as the sign of a double in
// softToDouble and as the magnitude 2^63 in softToInt64.
constexpr std::uint64_t topBit = std::uint64_t{1} << 63;
constexpr std::uint64_t quietBit = std::uint64_t{1} << 62;
// The unit of the last significand bit in the smallest exponent (field 0 or 1).
constexpr int minUnit = 1 - exponentBias - 63;

// Finite includes denormals. Unsupported covers the patterns whose integer bit is clear although
// the exponent field is above zero.
enum class Kind { Zero, Finite, Infinite, QuietNan, SignallingNan, Unsupported };

// One operand taken apart: value = significand * 2^unit (finite ones).
struct Parts {
    Kind kind;
    bool negative;
    std::uint64_t significand;
    // Exponent of the lowest significand bit, not of the integer bit: 1.0 is 2^63 with unit -63.
    int unit;
};

// The significand is left as stored, so a denormal keeps its leading zeros until normalize. Field
// 0 shares the unit of field 1, which is why a pseudo-denormal needs no case of its own.
Parts unpack(SoftExtended x) {
    const int field = x.exponentField();
    const std::uint64_t m = x.significand();
    Parts p{Kind::Finite, x.signBit(), m, field == 0 ? minUnit : field - exponentBias - 63};
    if (field == maxExponentField) {
        if (!(m & topBit)) {
            p.kind = Kind::Unsupported; // pseudo-infinity, pseudo-NaN
        } else if (m == topBit) {
            p.kind = Kind::Infinite;
        } else {
            p.kind = (m & quietBit) ? Kind::QuietNan : Kind::SignallingNan;
        }
    } else if (field == 0) {
        // Denormals and pseudo-denormals alike.
        if (m == 0) {
            p.kind = Kind::Zero;
        }
    } else if (!(m & topBit)) {
        p.kind = Kind::Unsupported; // unnormal
    }
    return p;
}

// The x87's default NaN is negative and quiet, with no other payload bits.
constexpr SoftExtended defaultNan = SoftExtended::fromBits(0xffff, topBit | quietBit);

SoftExtended infinity(bool negative) {
    return SoftExtended::fromBits(negative ? 0xffff : 0x7fff, topBit);
}

SoftExtended zero(bool negative) {
    return SoftExtended::fromBits(negative ? 0x8000 : 0, 0);
}

bool isNanKind(Kind k) {
    return k == Kind::QuietNan || k == Kind::SignallingNan;
}

// The result when an operand is not-a-number or unsupported: the invalid
// condition for a signalling or unsupported one, and the x87's choice of NaN
// (a quiet one before a signalling one, else the larger significand, on a tie
// the positive one), made quiet.
SoftExtended nanResult(const Parts& a, const Parts* b, SoftExtended x, SoftExtended y,
                       unsigned& faults) {
    // This test comes first because an unsupported operand yields the default NaN even when the
    // other operand is a NaN with its own payload.
    if (a.kind == Kind::Unsupported || (b && b->kind == Kind::Unsupported)) {
        faults |= softfault::invalid;
        return defaultNan;
    }
    if (a.kind == Kind::SignallingNan || (b && b->kind == Kind::SignallingNan)) {
        faults |= softfault::invalid;
    }
    // With unsupported operands gone, x is a NaN unless only y is one, so x is the right start for
    // the one-operand call too.
    SoftExtended chosen = x;
    if (b && isNanKind(b->kind)) {
        if (!isNanKind(a.kind)) {
            chosen = y;
        } else if (a.kind != b->kind) {
            chosen = b->kind == Kind::QuietNan ? y : x;
        } else {
            const std::uint64_t ma = x.significand() & ~quietBit;
            const std::uint64_t mb = y.significand() & ~quietBit;
            // On equal payloads y wins only if positive. If both signs are negative, x and y have
            // the same bits and either will do.
            if (mb > ma || (mb == ma && !y.signBit())) {
                chosen = y;
            }
        }
    }
    // Sign and payload survive; only a signalling NaN is changed by this.
    return SoftExtended::fromBits(chosen.signExponent(), chosen.significand() | quietBit);
}

// The binary operations ask this before anything else, as their later branches handle only zero,
// finite and infinite operands.
bool needsNanResult(const Parts& a, const Parts& b) {
    return isNanKind(a.kind) || isNanKind(b.kind) || a.kind == Kind::Unsupported ||
           b.kind == Kind::Unsupported;
}

// sig >> n rounded to nearest, halves to even; n >= 1.
U128 shiftRound(U128 sig, int n) {
    // Any 128-bit value is below half of 2^129, so it rounds to zero.
    if (n > 128) {
        return U128{};
    }
    const U128 q = n == 128 ? U128{} : shiftRight(sig, n);
    const U128 rest = n == 128 ? sig : sub(sig, shiftLeft(q, n));
    const U128 half = shiftLeft(U128{0, 1}, n - 1);
    // For n = 2, 6 gives q = 1 with a rest of exactly half, and the odd q goes up to 2; 10 gives q
    // = 2 with the same rest and stays 2.
    if (less(half, rest) || (equal(rest, half) && (q.lo & 1))) {
        return add(q, U128{0, 1});
    }
    return q;
}

// The value sign * sig * 2^unit (sig != 0) rounded to the format.
SoftExtended roundPack(bool negative, U128 sig, int unit, unsigned& faults) {
    // The target unit puts the highest set bit at bit 63. For 1.0 * 1.0, sig is 2^126 with unit
    // -126: target is -63, drop is 63, m is 2^63 and the field comes out as exponentBias.
    const int top = highestBit(sig);
    int target = top + unit - 63;
    // Below the smallest unit the significand keeps fewer bits instead, which makes a denormal.
    // The clamp precedes the rounding so that the value is rounded only once.
    if (target < minUnit) {
        target = minUnit;
    }
    const int drop = target - unit;
    std::uint64_t m;
    // Nothing is dropped, so the left shift is exact and the result fits the low word.
    if (drop <= 0) {
        m = shiftLeft(sig, -drop).lo;
    } else {
        const U128 q = shiftRound(sig, drop);
        if (q.hi != 0) { // the rounding carried into a 65th bit
            m = topBit;
            ++target;
        } else {
            m = q.lo;
        }
    }
    const std::uint16_t sign = negative ? 0x8000 : 0;
    // Reached when a tiny value rounds away entirely; its sign is kept.
    if (m == 0) {
        return zero(negative);
    }
    // A clear integer bit can occur only at minUnit and means field 0. A denormal rounded up to
    // 2^63 gets field 1, the smallest normal number.
    const int field = (m & topBit) ? target + exponentBias + 63 : 0;
    // Tested after the rounding, so a carry past the largest finite value also counts as overflow.
    if (field >= maxExponentField) {
        faults |= softfault::overflow;
        return infinity(negative);
    }
    return SoftExtended::fromBits(static_cast<std::uint16_t>(sign | field), m);
}

// The significand moved up to the integer bit, the unit moved down with it.
void normalize(Parts& p) {
    // The significand must not be zero, or the shift would be by 64. The unit may drop below
    // minUnit, so it can't be turned directly into an exponent field.
    const int shift = std::countl_zero(p.significand);
    p.significand <<= shift;
    p.unit -= shift;
}

// The parts decide the result; x and y come along because nanResult returns the bits of an
// operand.
SoftExtended addParts(Parts a, Parts b, SoftExtended x, SoftExtended y, unsigned& faults) {
    if (needsNanResult(a, b)) {
        return nanResult(a, &b, x, y, faults);
    }
    if (a.kind == Kind::Infinite || b.kind == Kind::Infinite) {
        if (a.kind == Kind::Infinite && b.kind == Kind::Infinite && a.negative != b.negative) {
            faults |= softfault::invalid;
            return defaultNan;
        }
        return infinity(a.kind == Kind::Infinite ? a.negative : b.negative);
    }
    if (a.kind == Kind::Zero && b.kind == Kind::Zero) {
        // Zeros of opposite sign add to positive zero; only two negative zeros give a negative
        // one.
        return zero(a.negative && b.negative);
    }
    if (a.kind == Kind::Zero) {
        // The value is already exact, but packing it again turns a pseudo-denormal into its
        // ordinary form with field 1.
        return roundPack(b.negative, U128{0, b.significand}, b.unit, faults);
    }
    if (b.kind == Kind::Zero) {
        return roundPack(a.negative, U128{0, a.significand}, a.unit, faults);
    }

    // Puts the larger magnitude in a, so the subtraction can't go negative and the result takes
    // a's sign. Comparing units first is enough: a unit above the smallest implies a set integer
    // bit.
    if (a.unit < b.unit || (a.unit == b.unit && a.significand < b.significand)) {
        std::swap(a, b);
    }
    // Both at 63 bits above the unit of a; what b loses below that is kept
    // as one sticky bit, far below where the sum is rounded.
    const U128 big = shiftLeft(U128{0, a.significand}, 63);
    U128 small = shiftLeft(U128{0, b.significand}, 63);
    const int distance = a.unit - b.unit;
    // Up to a distance of 63 the shift loses no bits. Beyond that, big has bit 126 set and the
    // difference still reaches bit 125, so rounding drops at least 62 bits and the sticky bit
    // stays well below the halfway bit.
    if (distance > 0) {
        small = shiftRightSticky(small, distance);
    }
    const int unit = a.unit - 63;
    if (a.negative == b.negative) {
        // Both terms are below 2^127, so the sum fits 128 bits.
        return roundPack(a.negative, add(big, small), unit, faults);
    }
    const U128 difference = sub(big, small);
    if (difference.hi == 0 && difference.lo == 0) {
        // Exact cancellation gives positive zero whatever the signs of the operands.
        return zero(false);
    }
    return roundPack(a.negative, difference, unit, faults);
}

} // namespace

SoftExtended softAdd(SoftExtended x, SoftExtended y, unsigned& faults) {
    return addParts(unpack(x), unpack(y), x, y, faults);
}

SoftExtended softSub(SoftExtended x, SoftExtended y, unsigned& faults) {
    Parts b = unpack(y);
    const Parts a = unpack(x);
    // NaNs are settled before the sign of y is flipped, since nanResult uses the original sign for
    // ties and hands it on in the result.
    if (needsNanResult(a, b)) {
        return nanResult(a, &b, x, y, faults);
    }
    b.negative = !b.negative;
    return addParts(a, b, x, -y, faults);
}

SoftExtended softMul(SoftExtended x, SoftExtended y, unsigned& faults) {
    const Parts a = unpack(x);
    const Parts b = unpack(y);
    if (needsNanResult(a, b)) {
        return nanResult(a, &b, x, y, faults);
    }
    const bool negative = a.negative != b.negative;
    if (a.kind == Kind::Infinite || b.kind == Kind::Infinite) {
        // Infinity times zero has no value and is invalid; infinity times anything else left here
        // is infinite.
        if (a.kind == Kind::Zero || b.kind == Kind::Zero) {
            faults |= softfault::invalid;
            return defaultNan;
        }
        return infinity(negative);
    }
    if (a.kind == Kind::Zero || b.kind == Kind::Zero) {
        return zero(negative);
    }
    // The product is formed in full and rounded once. Denormals need no normalising because
    // roundPack looks for the highest bit itself.
    return roundPack(negative, multiply(a.significand, b.significand), a.unit + b.unit, faults);
}

SoftExtended softDiv(SoftExtended x, SoftExtended y, unsigned& faults) {
    Parts a = unpack(x);
    Parts b = unpack(y);
    if (needsNanResult(a, b)) {
        return nanResult(a, &b, x, y, faults);
    }
    const bool negative = a.negative != b.negative;
    // Comes before the test for a zero divisor, so infinity divided by zero is infinity without a
    // zeroDivide fault.
    if (a.kind == Kind::Infinite) {
        if (b.kind == Kind::Infinite) {
            faults |= softfault::invalid;
            return defaultNan;
        }
        return infinity(negative);
    }
    if (b.kind == Kind::Infinite) {
        return zero(negative);
    }
    if (b.kind == Kind::Zero) {
        if (a.kind == Kind::Zero) {
            faults |= softfault::invalid;
            return defaultNan;
        }
        faults |= softfault::zeroDivide;
        return infinity(negative);
    }
    if (a.kind == Kind::Zero) {
        return zero(negative);
    }

    // Both significands then lie in [2^63, 2^64), so the quotient lies between 1/2 and 2 and has
    // enough leading bits to round from.
    normalize(a);
    normalize(b);
    // Quotient bits beyond the 64 kept: a guard bit and a sticky bit at least.
    std::uint64_t remainder;
    U128 sig;
    int unit;
    // A quotient of at least 1 has its leading one taken out first, so the rest fits 64 bits. For
    // 1 / 1, q is 0, sig is 2^65 and unit is -65, which is 1 again.
    if (a.significand >= b.significand) {
        const std::uint64_t q =
            divide(U128{a.significand - b.significand, 0}, b.significand, remainder);
        sig = shiftLeft(U128{1, q}, 1);
        // The shift left bit 0 free for the sticky bit, with the guard bit above it.
        sig.lo |= remainder != 0;
        unit = a.unit - b.unit - 65;
    } else {
        // Long division in two 64-bit steps. The quotient is above 1/2, so the top bit of `high`
        // is set and the sticky bit in `low` is far below the rounding place.
        const std::uint64_t high = divide(U128{a.significand, 0}, b.significand, remainder);
        const std::uint64_t low = divide(U128{remainder, 0}, b.significand, remainder);
        sig = U128{high, low | (remainder != 0)};
        unit = a.unit - b.unit - 128;
    }
    return roundPack(negative, sig, unit, faults);
}

SoftExtended softSqrt(SoftExtended x, unsigned& faults) {
    Parts a = unpack(x);
    if (isNanKind(a.kind) || a.kind == Kind::Unsupported) {
        return nanResult(a, nullptr, x, x, faults);
    }
    // Must precede the sign test: the root of negative zero is negative zero, not a fault.
    if (a.kind == Kind::Zero) {
        return x;
    }
    // Also catches negative infinity, hence its place before the test for infinity.
    if (a.negative) {
        faults |= softfault::invalid;
        return defaultNan;
    }
    if (a.kind == Kind::Infinite) {
        return x;
    }
    normalize(a);
    // value = m * 2^unit = n * 2^(unit - t) with an even exponent and
    // 2^126 <= n < 2^128, so that the root of n has 64 bits.
    const int t = ((a.unit - 64) % 2 == 0) ? 64 : 63;
    // For 1.0 the unit is -63, so t is 63 and n is 2^126; the root is 2^63 and the final unit (-63
    // - 63) / 2 - 2 = -65 makes up for the two extra bits.
    const U128 n = shiftLeft(U128{0, a.significand}, t);
    U128 remainder;
    const std::uint64_t root = squareRoot(n, remainder);
    // The root lies above root + 1/2 exactly when n - root^2 > root; it is
    // never exactly there.
    const bool aboveHalf = less(U128{0, root}, remainder);
    const bool inexact = remainder.hi != 0 || remainder.lo != 0;
    // Two bits are added below the root: the upper says the rest exceeds one half, the lower that
    // the root is inexact. roundPack can then round correctly without seeing the remainder.
    U128 sig = shiftLeft(U128{0, root}, 2);
    sig.lo |= (aboveHalf ? 2u : 0u) | (inexact ? 1u : 0u);
    return roundPack(false, sig, (a.unit - t) / 2 - 2, faults);
}

std::uint64_t softToDouble(SoftExtended x, unsigned& faults) {
    Parts a = unpack(x);
    const std::uint64_t sign = a.negative ? topBit : 0;
    switch (a.kind) {
    case Kind::Zero:
        return sign;
    case Kind::Infinite:
        return sign | 0x7ff0000000000000;
    case Kind::SignallingNan:
    case Kind::Unsupported:
        faults |= softfault::invalid;
        // The low 11 payload bits are lost in the shorter format, and the quiet bit is set for a
        // signalling NaN.
        return a.kind == Kind::Unsupported
                   ? 0xfff8000000000000
                   : sign | 0x7ff8000000000000 | ((a.significand >> 11) & 0xfffffffffffff);
    case Kind::QuietNan:
        // The shift by 11 moves the quiet bit from 62 to 51, its place in a double, so it needs no
        // setting here.
        return sign | 0x7ff0000000000000 | ((a.significand >> 11) & 0xfffffffffffff);
    case Kind::Finite:
        break;
    }
    normalize(a);
    // value = q * 2^u: 53 bits in the normal range, fewer below it.
    int u = a.unit + 11;
    // -1074 is the unit of the smallest double denormal. Clamping makes the drop larger than 11,
    // and a value too small for any bit ends as a signed zero.
    if (u < -1074) {
        u = -1074;
    }
    const int drop = u - a.unit;
    const U128 q = shiftRound(U128{0, a.significand}, drop);
    // (u + 1074) << 52 plus q gives the fields, a carry into the exponent included.
    if (u + 1074 > 2046) {
        faults |= softfault::overflow;
        return sign | 0x7ff0000000000000;
    }
    // q still contains the leading one, which adds 1 to the field. For 1.0, u is -52, and 1022 <<
    // 52 plus 2^52 gives 1023 << 52.
    const std::uint64_t bits = (static_cast<std::uint64_t>(u + 1074) << 52) + q.lo;
    // Catches values whose rounding carried into the exponent field of infinity.
    if (bits >= 0x7ff0000000000000) {
        faults |= softfault::overflow;
        return sign | 0x7ff0000000000000;
    }
    return sign | bits;
}

std::int64_t softToInt64(SoftExtended x, unsigned& faults) {
    // Has the same bits as the valid result -2^63, so only `faults` tells the two apart.
    constexpr std::int64_t indefinite = static_cast<std::int64_t>(topBit);
    Parts a = unpack(x);
    if (a.kind == Kind::Zero) {
        return 0;
    }
    if (a.kind != Kind::Finite) {
        faults |= softfault::invalid;
        return indefinite;
    }
    normalize(a);
    std::uint64_t magnitude;
    if (a.unit >= 0) {
        // At least 2^63.
        if (a.unit > 0 || !(a.negative && a.significand == topBit)) {
            faults |= softfault::invalid;
            return indefinite;
        }
        magnitude = topBit;
    } else {
        // For 2.5 the significand is 5 * 2^61 and the unit -62: q is 2 with a rest of exactly
        // half, and the even 2 stays.
        const U128 q = shiftRound(U128{0, a.significand}, -a.unit);
        magnitude = q.lo;
        // Checked after the rounding: 2^63 - 1/2 rounds up to 2^63, which fits only when negative.
        if (q.hi != 0 || (magnitude > topBit) || (magnitude == topBit && !a.negative)) {
            faults |= softfault::invalid;
            return indefinite;
        }
    }
    // Negated as unsigned because 2^63 has no positive counterpart in the signed type.
    return a.negative ? static_cast<std::int64_t>(std::uint64_t{0} - magnitude)
                      : static_cast<std::int64_t>(magnitude);
}

// This and the next three operators drop the faults; a caller who needs them uses the soft
// functions directly.
SoftExtended operator+(SoftExtended a, SoftExtended b) {
    unsigned ignored = 0;
    return softAdd(a, b, ignored);
}

SoftExtended operator-(SoftExtended a, SoftExtended b) {
    unsigned ignored = 0;
    return softSub(a, b, ignored);
}

SoftExtended operator*(SoftExtended a, SoftExtended b) {
    unsigned ignored = 0;
    return softMul(a, b, ignored);
}

SoftExtended operator/(SoftExtended a, SoftExtended b) {
    unsigned ignored = 0;
    return softDiv(a, b, ignored);
}

namespace {

// Finite values as sign and magnitude in one ordered key; NaN and the
// unsupported patterns have none.
bool orderKey(SoftExtended x, bool& negative, U128& key) {
    Parts p = unpack(x);
    if (p.kind != Kind::Finite && p.kind != Kind::Zero && p.kind != Kind::Infinite) {
        return false;
    }
    negative = p.negative;
    if (p.kind == Kind::Zero) {
        key = U128{};
    } else if (p.kind == Kind::Infinite) {
        key = U128{~std::uint64_t{0}, ~std::uint64_t{0}};
    } else {
        // Normalising gives equal values equal keys. The smallest unit is then -16445 - 63 =
        // -16508, so adding 20000 keeps the high word positive: above the key of zero and below
        // that of infinity.
        normalize(p);
        // A denormal's unit may fall below the smallest one after normalising.
        key = U128{static_cast<std::uint64_t>(p.unit + 20000), p.significand};
    }
    return true;
}

} // namespace

bool operator==(SoftExtended a, SoftExtended b) {
    bool na, nb;
    U128 ka, kb;
    if (!orderKey(a, na, ka) || !orderKey(b, nb, kb)) {
        return false;
    }
    // Zeros compare equal whatever their signs.
    if (ka.hi == 0 && ka.lo == 0 && kb.hi == 0 && kb.lo == 0) {
        return true;
    }
    return na == nb && equal(ka, kb);
}

bool operator<(SoftExtended a, SoftExtended b) {
    bool na, nb;
    U128 ka, kb;
    if (!orderKey(a, na, ka) || !orderKey(b, nb, kb)) {
        return false;
    }
    const bool aZero = ka.hi == 0 && ka.lo == 0;
    const bool bZero = kb.hi == 0 && kb.lo == 0;
    if (aZero && bZero) {
        return false;
    }
    // A zero's own sign must not count, so each zero case looks only at the sign of the other
    // operand.
    if (aZero) {
        return !nb;
    }
    if (bZero) {
        return na;
    }
    if (na != nb) {
        return na;
    }
    // Between two negative numbers the larger magnitude is the smaller value: -3 < -2.
    return na ? less(kb, ka) : less(ka, kb);
}

} // namespace kelvane
