// Checked extended-precision arithmetic: every operation of the calculation
// goes through these so that a fault is caught at the operation that raises it.
#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#if !defined(__x86_64__) && !defined(__i386__)
#error "the checked arithmetic reads the x87 status word"
#endif

namespace kelvane {

// The x87 double-extended format: 64-bit significand, 15-bit exponent.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "the calculation needs the x87 80-bit long double (64-bit significand)");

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
    if (status & faultBits) [[unlikely]]
        throwFault(status);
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

// The text of the standard error box: a full stop is appended when the code
// of the message's last character sorts after the full stop.
std::string errorBoxText(const std::string& message);

} // namespace kelvane
