// SPDX-License-Identifier: GPL-3.0-or-later
// Checked extended-precision arithmetic: every operation of the calculation
// goes through these so that a fault is caught at the operation that raises it.
#pragma once

#include "calc/softextended.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace kelvane {

// The x87 double-extended format, computed in integer arithmetic on every
// processor, x86 included: the same bits and faults everywhere
// (docs/architecture.md says why the x87 unit itself only judges the tests).
using Extended = SoftExtended;

enum class FaultKind { InvalidOperation, DivisionByZero, Overflow };

// The German message of a fault, without the closing full stop.
const char* faultMessage(FaultKind kind);

// An arithmetic fault stops the handler in progress; its what() is the message.
class ArithmeticFault : public std::runtime_error {
public:
    explicit ArithmeticFault(FaultKind kind);
    FaultKind kind() const { return kind_; }

private:
    FaultKind kind_;
};

namespace detail {

// Throws the fault that the bits name (invalid before division by zero before
// overflow).
[[noreturn]] void throwFault(unsigned faults);

// The result of one software operation, or the fault it raised.
template <class Operation> auto checked(Operation operation) {
    unsigned faults = 0;
    const auto result = operation(faults);
    if (faults & softfault::all) [[unlikely]] {
        throwFault(faults);
    }
    return result;
}

} // namespace detail

// Each performs exactly one operation in extended precision and throws
// ArithmeticFault where the x87 raises invalid, divide-by-zero or overflow.
// Underflow, denormals and inexact results pass.
inline Extended xadd(Extended a, Extended b) {
    return detail::checked([&](unsigned& faults) { return softAdd(a, b, faults); });
}

inline Extended xsub(Extended a, Extended b) {
    return detail::checked([&](unsigned& faults) { return softSub(a, b, faults); });
}

inline Extended xmul(Extended a, Extended b) {
    return detail::checked([&](unsigned& faults) { return softMul(a, b, faults); });
}

inline Extended xdiv(Extended a, Extended b) {
    return detail::checked([&](unsigned& faults) { return softDiv(a, b, faults); });
}

inline Extended xsqrt(Extended a) {
    return detail::checked([&](unsigned& faults) { return softSqrt(a, faults); });
}

// A sign change is exact and never faults.
inline Extended xneg(Extended a) {
    return -a;
}

// Rounds to a double where a value is stored; a finite magnitude beyond the
// double range is an overflow fault (an infinity or NaN passes unchanged).
inline double store(Extended value) {
    return bitCast<double>(
        detail::checked([&](unsigned& faults) { return softToDouble(value, faults); }));
}

// Round to the nearest integer, halves to even, as a 64-bit integer; a value
// whose nearest integer lies outside the 64-bit range (or NaN) is an invalid
// operation.
inline std::int64_t roundToInt64(Extended value) {
    return detail::checked([&](unsigned& faults) { return softToInt64(value, faults); });
}

// The fields of an extended value.
struct ExtendedBits {
    std::uint16_t signExponent;
    std::uint64_t significand;
};

inline ExtendedBits extendedBits(Extended value) {
    return {value.signExponent(), value.significand()};
}

constexpr Extended extendedFromBits(std::uint16_t signExponent, std::uint64_t significand) {
    return SoftExtended::fromBits(signExponent, significand);
}

inline bool isNan(Extended value) {
    return value.isNan();
}
inline bool isInfinite(Extended value) {
    return value.isInfinite();
}
inline bool signBit(Extended value) {
    return value.signBit();
}
inline Extended magnitude(Extended value) {
    return value.magnitude();
}

// The text of the standard error box: a full stop is appended when the code
// of the message's last character sorts after the full stop.
std::string errorBoxText(const std::string& message);

} // namespace kelvane
