#include "calc/fparith.h"

namespace kelvane {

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

namespace detail {

void throwFault(unsigned short status) {
#if KELVANE_X87_ARITHMETIC
    asm volatile("fnclex");
#endif
    if (status & 0x01) {
        throw ArithmeticFault(FaultKind::InvalidOperation);
    }
    if (status & 0x04) {
        throw ArithmeticFault(FaultKind::DivisionByZero);
    }
    throw ArithmeticFault(FaultKind::Overflow);
}

} // namespace detail

ArithmeticFault::ArithmeticFault(FaultKind kind)
    : std::runtime_error(faultMessage(kind)), kind_(kind) {}

#if KELVANE_X87_ARITHMETIC
Extended xsqrt(Extended a) {
    // fsqrt of a negative operand raises invalid.
    unsigned short status;
    asm volatile("fnclex\n\tfsqrt\n\tfnstsw %1" : "=t"(a), "=am"(status) : "0"(a));
    detail::check(status);
    return a;
}
#endif

std::string errorBoxText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + ".";
    }
    return message;
}

} // namespace kelvane
