// SPDX-License-Identifier: GPL-3.0-or-later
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
    // Reached only by a value outside the enum; it gives every path a message.
    return "Ungültige Gleitkommaoperation";
}

namespace detail {

void throwFault(unsigned faults) {
    // One operation may set several bits, but only one fault can be thrown, so the order of these
    // tests decides which.
    if (faults & softfault::invalid) {
        throw ArithmeticFault(FaultKind::InvalidOperation);
    }
    if (faults & softfault::zeroDivide) {
        throw ArithmeticFault(FaultKind::DivisionByZero);
    }
    throw ArithmeticFault(FaultKind::Overflow);
}

} // namespace detail

ArithmeticFault::ArithmeticFault(FaultKind kind)
    : std::runtime_error(faultMessage(kind)), kind_(kind) {}

std::string errorBoxText(const std::string& message) {
    // Compared as unsigned, because a UTF-8 byte above 127 may be negative as a char and would
    // miss the full stop. "Null" gains one; a text ending in "." or "!" stays as it is.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + ".";
    }
    return message;
}

} // namespace kelvane
