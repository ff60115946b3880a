// Checked extended-precision arithmetic: every operation of the calculation
// goes through these so that a fault is caught at the operation that raises it.
#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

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

// Each of these clears the floating-point status flags, performs exactly one
// operation in extended precision and throws ArithmeticFault when it raised
// invalid, divide-by-zero or overflow. Underflow and inexact are ignored.
Extended xadd(Extended a, Extended b);
Extended xsub(Extended a, Extended b);
Extended xmul(Extended a, Extended b);
Extended xdiv(Extended a, Extended b);
Extended xsqrt(Extended a);
Extended xneg(Extended a);

// Rounds to a double where a value is stored; a finite magnitude beyond the
// double range is an overflow fault (an infinity or NaN passes unchanged).
double store(Extended value);

// Round to the nearest integer, halves to even, as a 64-bit integer; a value
// whose nearest integer lies outside the 64-bit range (or NaN) is an invalid
// operation.
std::int64_t roundToInt64(Extended value);

// The text of the standard error box: a full stop is appended when the code
// of the message's last character sorts after the full stop.
std::string errorBoxText(const std::string& message);

} // namespace kelvane
