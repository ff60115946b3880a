#include "calc/fparith.h"

#include <cfenv>
#include <cmath>

namespace kelvane {

namespace {

constexpr int faultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Operands are read from and results written to volatile objects, and the
// flags are cleared and tested by opaque library calls: the compiler can
// neither fold the operation at compile time nor move it out of the window
// between the clear and the test.
void raiseIfFaulted() {
    const int raised = std::fetestexcept(faultFlags);
    if (raised == 0)
        return;
    std::feclearexcept(FE_ALL_EXCEPT);
    if (raised & FE_INVALID)
        throw ArithmeticFault(FaultKind::InvalidOperation);
    if (raised & FE_DIVBYZERO)
        throw ArithmeticFault(FaultKind::DivisionByZero);
    throw ArithmeticFault(FaultKind::Overflow);
}

} // namespace

const char* faultMessage(FaultKind kind) {
    switch (kind) {
    case FaultKind::InvalidOperation:
        return "Ungültige Gleitkommaoperation";
    case FaultKind::DivisionByZero:
        return "Gleitkommadivision durch Null";
    case FaultKind::Overflow:
        return "Gleitkommaüberlauf";
    }
    return "Ungültige Gleitkommaoperation";
}

ArithmeticFault::ArithmeticFault(FaultKind kind)
    : std::runtime_error(faultMessage(kind)), kind_(kind) {}

Extended xadd(Extended a, Extended b) {
    volatile Extended va = a, vb = b;
    std::feclearexcept(faultFlags);
    volatile Extended r = va + vb;
    raiseIfFaulted();
    return r;
}

Extended xsub(Extended a, Extended b) {
    volatile Extended va = a, vb = b;
    std::feclearexcept(faultFlags);
    volatile Extended r = va - vb;
    raiseIfFaulted();
    return r;
}

Extended xmul(Extended a, Extended b) {
    volatile Extended va = a, vb = b;
    std::feclearexcept(faultFlags);
    volatile Extended r = va * vb;
    raiseIfFaulted();
    return r;
}

Extended xdiv(Extended a, Extended b) {
    volatile Extended va = a, vb = b;
    std::feclearexcept(faultFlags);
    volatile Extended r = va / vb;
    raiseIfFaulted();
    return r;
}

Extended xsqrt(Extended a) {
    volatile Extended va = a;
    std::feclearexcept(faultFlags);
    // std::sqrt on long double is the x87 fsqrt; a negative operand raises invalid.
    volatile Extended r = std::sqrt(static_cast<Extended>(va));
    raiseIfFaulted();
    return r;
}

Extended xneg(Extended a) {
    // A sign change is exact and never faults.
    return -a;
}

double store(Extended value) {
    volatile Extended v = value;
    std::feclearexcept(faultFlags);
    volatile double r = static_cast<double>(v);
    raiseIfFaulted();
    return r;
}

std::int64_t roundToInt64(Extended value) {
    // The integer range of a 64-bit signed value, with the halfway values
    // that still round into it when ties go to even.
    constexpr Extended lowest = -9223372036854775808.0L; // -2^63
    constexpr Extended beyond = 9223372036854775808.0L;  // 2^63
    if (std::isnan(value))
        throw ArithmeticFault(FaultKind::InvalidOperation);
    const Extended nearest = std::nearbyint(value); // current mode: nearest, ties to even
    if (nearest < lowest || nearest >= beyond)
        throw ArithmeticFault(FaultKind::InvalidOperation);
    return static_cast<std::int64_t>(nearest);
}

std::string errorBoxText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

} // namespace kelvane
