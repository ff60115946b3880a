// Checked extended-precision arithmetic: every operation of the calculation
// goes through these so that a fault is caught at the operation that raises it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// The x87 unit does the arithmetic where there is one and GCC-style inline
// assembly reaches it; everywhere else (and with KELVANE_PORTABLE_ARITHMETIC)
// the same format is computed in integer arithmetic.
#if !defined(KELVANE_PORTABLE_ARITHMETIC) && (defined(__x86_64__) || defined(__i386__)) &&         \
    defined(__GNUC__)
#define KELVANE_X87_ARITHMETIC 1
#include <cmath>
#include <cstring>
#include <limits>
#else
#define KELVANE_X87_ARITHMETIC 0
#include "calc/softextended.h"
#endif

namespace kelvane {

#if KELVANE_X87_ARITHMETIC
// The x87 double-extended format: 64-bit significand, 15-bit exponent.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "the calculation needs the x87 80-bit long double (64-bit significand)");
#else
using Extended = SoftExtended;
#endif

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

#if KELVANE_X87_ARITHMETIC
namespace detail {

// Every checked operation runs on the x87 unit (long double is its 80-bit
// format), so the unit's own status word tells whether the operation
// faulted. Clear, operation and status read form one volatile asm block on
// the register stack: the compiler can neither fold the operation nor move
// it out of the window between the clear and the read (the <cfenv> calls
// would also save and reload the whole x87 environment each time).
constexpr unsigned short faultBits = 0x01 | 0x04 | 0x08; // invalid, zero divide, overflow

// Throws the fault that the status word names (invalid before division by
// zero before overflow) and clears the flags.
[[noreturn]] void throwFault(unsigned short status);

inline void check(unsigned short status) {
    if (status & faultBits) [[unlikely]] {
        throwFault(status);
    }
}

} // namespace detail

// Each of these clears the status flags, performs exactly one operation in
// extended precision and throws ArithmeticFault when it raised invalid,
// divide-by-zero or overflow. Underflow, denormals and inexact are ignored.
// The left operand sits in st(0), the right one in st(1); the result
// replaces st(0) and st(1) is left as it was.
#define KELVANE_CHECKED_X87(instruction)                                                           \
    unsigned short status;                                                                         \
    asm volatile("fnclex\n\t" instruction "\n\tfnstsw %1"                                          \
                 : "=t"(a), "=am"(status)                                                          \
                 : "0"(a), "u"(b));                                                                \
    detail::check(status);                                                                         \
    return a

inline Extended xadd(Extended a, Extended b) {
    KELVANE_CHECKED_X87("fadd %%st(1), %%st");
}

inline Extended xsub(Extended a, Extended b) {
    KELVANE_CHECKED_X87("fsub %%st(1), %%st");
}

inline Extended xmul(Extended a, Extended b) {
    KELVANE_CHECKED_X87("fmul %%st(1), %%st");
}

inline Extended xdiv(Extended a, Extended b) {
    KELVANE_CHECKED_X87("fdiv %%st(1), %%st");
}

#undef KELVANE_CHECKED_X87

Extended xsqrt(Extended a);

// A sign change is exact and never faults.
inline Extended xneg(Extended a) {
    return -a;
}

// Rounds to a double where a value is stored; a finite magnitude beyond the
// double range is an overflow fault (an infinity or NaN passes unchanged).
inline double store(Extended value) {
    double stored;
    unsigned short status;
    asm volatile("fnclex\n\tfstl %0\n\tfnstsw %1" : "=m"(stored), "=am"(status) : "t"(value));
    detail::check(status);
    return stored;
}

// Round to the nearest integer, halves to even, as a 64-bit integer; a value
// whose nearest integer lies outside the 64-bit range (or NaN) is an invalid
// operation. The x87 integer store rounds by the current mode (nearest, ties
// to even) and raises invalid exactly for those values.
inline std::int64_t roundToInt64(Extended value) {
    std::int64_t rounded;
    unsigned short status;
    asm volatile("fnclex\n\tfistpll %0\n\tfnstsw %1"
                 : "=m"(rounded), "=am"(status)
                 : "t"(value)
                 : "st");
    detail::check(status);
    return rounded;
}

#else
namespace detail {

constexpr unsigned short faultBits = 0x01 | 0x04 | 0x08; // invalid, zero divide, overflow

// Throws the fault that the status bits name (invalid before division by
// zero before overflow).
[[noreturn]] void throwFault(unsigned short status);

inline void check(unsigned faults) {
    if (faults & faultBits) [[unlikely]] {
        throwFault(static_cast<unsigned short>(faults));
    }
}

// The result of one software operation, or the fault it raised.
template <class Operation> auto checked(Operation operation) {
    unsigned faults = 0;
    const auto result = operation(faults);
    check(faults);
    return result;
}

} // namespace detail

// Each performs exactly one operation in extended precision and throws
// ArithmeticFault where the x87 raises invalid, divide-by-zero or overflow.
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

inline Extended xneg(Extended a) {
    return -a;
}

// Rounds to a double where a value is stored (overflow beyond its range).
inline double store(Extended value) {
    return bitCast<double>(
        detail::checked([&](unsigned& faults) { return softToDouble(value, faults); }));
}

// Nearest integer, halves to even; invalid outside the 64-bit range.
inline std::int64_t roundToInt64(Extended value) {
    return detail::checked([&](unsigned& faults) { return softToInt64(value, faults); });
}

#endif

// The fields of an extended value, the same on both arithmetic paths.
struct ExtendedBits {
    std::uint16_t signExponent;
    std::uint64_t significand;
};

#if KELVANE_X87_ARITHMETIC
inline ExtendedBits extendedBits(Extended value) {
    ExtendedBits bits;
    std::memcpy(&bits.significand, &value, sizeof bits.significand);
    std::memcpy(&bits.signExponent, reinterpret_cast<const char*>(&value) + sizeof bits.significand,
                sizeof bits.signExponent);
    return bits;
}

inline Extended extendedFromBits(std::uint16_t signExponent, std::uint64_t significand) {
    Extended value = 0;
    std::memcpy(&value, &significand, sizeof significand);
    std::memcpy(reinterpret_cast<char*>(&value) + sizeof significand, &signExponent,
                sizeof signExponent);
    return value;
}

inline bool isNan(Extended value) {
    return std::isnan(value);
}
inline bool isInfinite(Extended value) {
    return std::isinf(value);
}
inline bool signBit(Extended value) {
    return std::signbit(value);
}
inline Extended magnitude(Extended value) {
    return std::fabs(value);
}
#else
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
#endif

// The text of the standard error box: a full stop is appended when the code
// of the message's last character sorts after the full stop.
std::string errorBoxText(const std::string& message);

} // namespace kelvane
