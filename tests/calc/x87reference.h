// SPDX-License-Identifier: GPL-3.0-or-later
// The x87 unit itself as the judge of the software double-extended type:
// each operation with the status bits it raised and the result it gives with
// every fault masked.
#pragma once

#include "calc/softextended.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
// The reference needs both an x86 processor and GNU inline assembly. Test code that uses the
// functions below must be guarded by this macro, since they don't exist when it is 0.
#define KELVANE_HAS_X87 1
#else
#define KELVANE_HAS_X87 0
#endif

#if KELVANE_HAS_X87
namespace kelvane::x87 {

// The unit's format takes ten bytes: the significand in the low eight, sign and exponent in the
// next two. Copying bytes keeps patterns that no arithmetic conversion would produce, such as
// unnormals; the padding of the long double is not written.
inline long double native(SoftExtended x) {
    long double value = 0;
    const std::uint64_t significand = x.significand();
    const std::uint16_t signExponent = x.signExponent();
    std::memcpy(&value, &significand, sizeof significand);
    std::memcpy(reinterpret_cast<char*>(&value) + 8, &signExponent, sizeof signExponent);
    return value;
}

// The inverse of native: reads the same ten bytes and ignores the padding behind them.
inline SoftExtended soft(long double value) {
    std::uint64_t significand;
    std::uint16_t signExponent;
    std::memcpy(&significand, &value, sizeof significand);
    std::memcpy(&signExponent, reinterpret_cast<const char*>(&value) + 8, sizeof signExponent);
    return SoftExtended::fromBits(signExponent, significand);
}

// The faults are bits of the status word, cut down to softfault::all, so they compare directly
// with those the software operations report.
struct Result {
    SoftExtended value;
    unsigned faults;
};

// A macro, because the instruction must be a string literal inside the asm statement. x enters in
// st(0) and y in st(1); the result replaces st(0). fnclex comes first so that the status word read
// by fnstsw shows only what this one instruction raised.
#define KELVANE_X87_BINARY(name, instruction)                                                      \
    inline Result name(SoftExtended x, SoftExtended y) {                                           \
        long double a = native(x);                                                                 \
        const long double b = native(y);                                                           \
        unsigned short status;                                                                     \
        asm volatile("fnclex\n\t" instruction "\n\tfnstsw %1"                                      \
                     : "=t"(a), "=am"(status)                                                      \
                     : "0"(a), "u"(b));                                                            \
        return {soft(a), static_cast<unsigned>(status & softfault::all)};                          \
    }

// The destination is st(0), so the order is x - y and x / y; swapping the registers would turn
// both round.
KELVANE_X87_BINARY(add, "fadd %%st(1), %%st")
KELVANE_X87_BINARY(sub, "fsub %%st(1), %%st")
KELVANE_X87_BINARY(mul, "fmul %%st(1), %%st")
KELVANE_X87_BINARY(div, "fdiv %%st(1), %%st")
#undef KELVANE_X87_BINARY

inline Result sqrt(SoftExtended x) {
    long double a = native(x);
    unsigned short status;
    asm volatile("fnclex\n\tfsqrt\n\tfnstsw %1" : "=t"(a), "=am"(status) : "0"(a));
    return {soft(a), static_cast<unsigned>(status & softfault::all)};
}

// Returns the stored double as its bits, so that NaNs can be compared and -0 differs from +0. The
// rounding to double happens in the store itself, which is why the flags are cleared before it and
// read after it.
inline std::uint64_t toDouble(SoftExtended x, unsigned& faults) {
    double stored;
    unsigned short status;
    // fstl leaves the operand on the register stack, so no clobber is needed here, unlike in
    // toInt64.
    asm volatile("fnclex\n\tfstl %0\n\tfnstsw %1" : "=m"(stored), "=am"(status) : "t"(native(x)));
    faults = status & softfault::all;
    std::uint64_t bits;
    std::memcpy(&bits, &stored, sizeof bits);
    return bits;
}

// Rounds by the unit's current rounding mode. A NaN or a value outside the 64-bit range raises the
// invalid flag and, with that fault masked, stores the smallest int64.
inline std::int64_t toInt64(SoftExtended x, unsigned& faults) {
    std::int64_t rounded;
    unsigned short status;
    // The 64-bit integer store exists only in a popping form, so st must be listed as clobbered;
    // otherwise the compiler would lose track of the register stack.
    asm volatile("fnclex\n\tfistpll %0\n\tfnstsw %1"
                 : "=m"(rounded), "=am"(status)
                 : "t"(native(x))
                 : "st");
    faults = status & softfault::all;
    return rounded;
}

// How the unit classes a value (fxam): as not-a-number it takes the NaNs and
// the patterns it rejects as operands ("unsupported"), and infinity.
struct Class {
    bool nan;
    bool infinite;
};

// Needs no fnclex, as it reads the condition bits that fxam sets and not the fault flags.
inline Class examine(SoftExtended x) {
    unsigned short status;
    asm volatile("fxam\n\tfnstsw %0" : "=am"(status) : "t"(native(x)));
    // C3 C2 C0: 000 unsupported, 001 NaN, 011 infinity.
    const unsigned c = (status >> 8 & 1) | (status >> 9 & 2) | (status >> 12 & 4);
    // Status bits 8, 10 and 14 have become bits 0, 1 and 2 of c. Infinity sets bits 8 and 10,
    // giving 1 + 2 = 3; an ordinary number sets only bit 10, giving 2, and is neither.
    return {c == 0 || c == 1, c == 3};
}

// Leaves the unit with no flag set, as the checked operations expect.
inline void clear() {
    asm volatile("fnclex");
}

// The text has a fixed width, so two values show alike exactly when their bits agree. differences
// relies on that and compares these strings.
inline std::string show(SoftExtended x) {
    char text[40];
    std::snprintf(text, sizeof text, "%04x:%016llx", x.signExponent(),
                  static_cast<unsigned long long>(x.significand()));
    return text;
}

// Unlike ==, this tells -0 from +0 and accepts two NaNs with the same bits.
inline bool sameBits(SoftExtended a, SoftExtended b) {
    return a.signExponent() == b.signExponent() && a.significand() == b.significand();
}

// Every operation of the software type on a and b against the x87: each
// difference in a result's bits or in the raised faults, "" when none.
inline std::string differences(SoftExtended a, SoftExtended b) {
    const std::string operands = show(a) + " " + show(b) + ": ";
    // The first mismatch of a result's text or of the faults, else "".
    const auto compare = [&operands](const char* name, const std::string& value, unsigned faults,
                                     const std::string& expected,
                                     unsigned expectedFaults) -> std::string {
        // Both must match: a right result with a wrong set of faults is a difference too.
        if (value == expected && faults == expectedFaults) {
            return "";
        }
        return operands + name + " gives " + value + " faults " + std::to_string(faults) +
               ", x87 " + expected + " faults " + std::to_string(expectedFaults);
    };
    struct Binary {
        const char* name;
        SoftExtended (*soft)(SoftExtended, SoftExtended, unsigned&);
        Result (*hardware)(SoftExtended, SoftExtended);
    };
    const Binary binaries[] = {
        {"add", softAdd, add}, {"sub", softSub, sub}, {"mul", softMul, mul}, {"div", softDiv, div}};
    // Mismatches are appended and don't end the check, so one call reports all that differ for the
    // pair.
    std::string failure;
    for (const Binary& op : binaries) {
        // Starts from zero for each operation, matching the fnclex before each instruction on the
        // hardware side.
        unsigned faults = 0;
        const SoftExtended value = op.soft(a, b, faults);
        const Result expected = op.hardware(a, b);
        failure += compare(op.name, show(value), faults, show(expected.value), expected.faults);
    }
    {
        unsigned faults = 0;
        // From here to the class check only a is used. To have these checked for b as well, a
        // caller must also pass it as the first operand.
        const SoftExtended value = softSqrt(a, faults);
        const Result expected = sqrt(a);
        failure += compare("sqrt", show(value), faults, show(expected.value), expected.faults);
    }
    {
        unsigned faults = 0, expectedFaults = 0;
        const std::uint64_t value = softToDouble(a, faults);
        const std::uint64_t expected = toDouble(a, expectedFaults);
        // These are the bits of the double printed as a decimal integer, not its numeric value.
        failure += compare("double", std::to_string(value), faults, std::to_string(expected),
                           expectedFaults);
    }
    {
        unsigned faults = 0, expectedFaults = 0;
        const std::int64_t value = softToInt64(a, faults);
        const std::int64_t expected = toInt64(a, expectedFaults);
        failure += compare("int64", std::to_string(value), faults, std::to_string(expected),
                           expectedFaults);
    }
    const Class kind = examine(a);
    if (a.isNan() != kind.nan || a.isInfinite() != kind.infinite) {
        failure += operands + "class differs: isNan " + std::to_string(a.isNan()) + ", x87 " +
                   std::to_string(kind.nan);
    }
    // With a NaN on either side all three comparisons must be false. Equality of the bits would
    // not do here, since -0 and +0 compare equal.
    const long double x = native(a), y = native(b);
    if ((a == b) != (x == y) || (a < b) != (x < y) || (a <= b) != (x <= y)) {
        failure += operands + "comparison differs";
    }
    // The operations and comparisons above can leave flags set in the unit; they are dropped
    // before control returns to the test.
    clear();
    return failure;
}

} // namespace kelvane::x87
#endif
