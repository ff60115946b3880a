// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/fparith.h"
#include "tests/calc/extended_support.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>

namespace kelvane {
namespace {

// Exercises the checked extended-precision operations, the store to double, the error box text and
// the conversion to a 64-bit integer, comparing fault kinds and values with fixed expectations.
// Most arithmetic cases are closures in one table, run by a single test body that turns a thrown
// ArithmeticFault into an optional kind. The plain tests after it cover what a table of kinds
// can't show: rounding, the state left after a throw, and message texts. Operands reach the
// operations at run time through volatile objects or extendedFromBits.
constexpr long double inf = std::numeric_limits<long double>::infinity();

// The operation is held as a closure so that it runs inside the test body's try block, not while
// the table is being built. It has to yield an Extended, which is why the store cases convert
// their result back.
struct OperationCase {
    std::string name;
    std::function<Extended()> operation;
    std::optional<FaultKind> fault; // none: the operation must go through
};

// GoogleTest finds this by argument-dependent lookup and prints the name; otherwise it would fall
// back to dumping the object's bytes.
void PrintTo(const OperationCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckedOperationTest : public ::testing::TestWithParam<OperationCase> {};

// Operands come from volatile objects so that nothing is folded at compile
// time; the optimised and the sanitizer builds must see the same faults.
TEST_P(CheckedOperationTest, ReportsExactlyTheFaultsThatStopACalculation) {
    const OperationCase& c = GetParam();
    // Stays empty if the operation returns, so a missing fault, an unexpected one and one of the
    // wrong kind all show up in the single comparison below.
    std::optional<FaultKind> raised;
    try {
        c.operation();
    } catch (const ArithmeticFault& fault) {
        raised = fault.kind();
    }
    EXPECT_EQ(raised, c.fault);
}

volatile long double zeroValue = 0;
volatile long double oneValue = 1;
// The largest finite and the smallest denormal extended value, whatever the
// width of long double.
Extended hugeExtended() {
    // Exponent field 0x7ffe is 2^16383 and the full significand is just under 2, so doubling this
    // value leaves the finite range.
    return extendedFromBits(0x7ffe, 0xffffffffffffffffULL);
}
Extended tinyExtended() {
    // Exponent field 0 with just the lowest significand bit set is 2^-16445; its square, 2^-32890,
    // lies far below the smallest denormal.
    return extendedFromBits(0x0000, 1);
}
volatile long double infiniteValue = inf;

// Invalid operations, division of a finite number by zero and overflow must stop a calculation;
// underflow, denormal operands and inexact results must not. Infinity by zero passes because its
// result is an exact infinity. 1e309 still fits the extended range but not double's, about
// 1.8e308, so the fault has to come from the store. The names become test name suffixes and must
// stay unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Operations, CheckedOperationTest,
    ::testing::Values(
        OperationCase{"ZeroByZero", [] { return xdiv(ext(zeroValue), ext(zeroValue)); },
                      FaultKind::InvalidOperation},
        OperationCase{"OneByZero", [] { return xdiv(ext(oneValue), ext(zeroValue)); },
                      FaultKind::DivisionByZero},
        OperationCase{"InfinityByZero", [] { return xdiv(ext(infiniteValue), ext(zeroValue)); },
                      std::nullopt},
        OperationCase{"InfinityByInfinity",
                      [] { return xdiv(ext(infiniteValue), ext(infiniteValue)); },
                      FaultKind::InvalidOperation},
        OperationCase{"InfinityMinusInfinity",
                      [] { return xsub(ext(infiniteValue), ext(infiniteValue)); },
                      FaultKind::InvalidOperation},
        OperationCase{"InfinityPlusMinusInfinity",
                      [] { return xadd(ext(infiniteValue), ext(-infiniteValue)); },
                      FaultKind::InvalidOperation},
        OperationCase{"ZeroTimesInfinity", [] { return xmul(ext(zeroValue), ext(infiniteValue)); },
                      FaultKind::InvalidOperation},
        OperationCase{"RootOfNegative", [] { return xsqrt(-ext(oneValue)); },
                      FaultKind::InvalidOperation},
        OperationCase{"RootOfNegativeZero", [] { return xsqrt(-ext(zeroValue)); }, std::nullopt},
        OperationCase{"ProductTooLarge", [] { return xmul(hugeExtended(), 2); },
                      FaultKind::Overflow},
        OperationCase{"SumTooLarge", [] { return xadd(hugeExtended(), hugeExtended()); },
                      FaultKind::Overflow},
        OperationCase{"QuotientTooLarge", [] { return xdiv(hugeExtended(), 0.5); },
                      FaultKind::Overflow},
        OperationCase{"Underflow", [] { return xmul(tinyExtended(), tinyExtended()); },
                      std::nullopt},
        OperationCase{"DenormalOperand", [] { return xdiv(tinyExtended(), 3); }, std::nullopt},
        OperationCase{"Inexact", [] { return xdiv(ext(oneValue), 3); }, std::nullopt},
        OperationCase{"StoreBeyondDoubleRange",
                      [] { return Extended(store(ext(1e309L * oneValue))); }, FaultKind::Overflow},
        OperationCase{"StoreInfinity", [] { return Extended(store(ext(infiniteValue))); },
                      std::nullopt},
        OperationCase{"StoreBelowDoubleRange",
                      [] { return Extended(store(ext(1e-400L * oneValue))); }, std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(CheckedOperations, RoundOnceInExtendedPrecision) {
    // 1 + 2^-63 exists in extended precision only; storing rounds it to 1.
    const Extended sum = xadd(ext(oneValue), ext(0x1p-63L));
    // The sum needs all 64 bits of the extended significand; rounding to double on the way would
    // already give 1.
    EXPECT_GT(sum, 1.0);
    EXPECT_EQ(store(sum), 1.0);
    // Ties go to even where a value is stored: 1 + 2^-53 lies halfway.
    EXPECT_EQ(store(xadd(ext(oneValue), ext(0x1p-53L))), 1.0);
    // 1.5 * 2^-52 lies halfway between one and two double steps above 1, and the even neighbour is
    // the upper one. Together with the tie above, which goes down, this rules out a fixed rounding
    // direction.
    EXPECT_EQ(store(xadd(ext(oneValue), ext(0x1.8p-52L))), 1.0 + 0x1p-51);
}

TEST(CheckedOperations, AFaultDoesNotLeakIntoTheNextOperation) {
    EXPECT_THROW(xdiv(ext(oneValue), ext(zeroValue)), ArithmeticFault);
    EXPECT_EQ(xadd(ext(oneValue), ext(oneValue)), 2);
    EXPECT_THROW(xmul(hugeExtended(), hugeExtended()), ArithmeticFault);
    // Covers both the subtraction and the store after an overflow; a fault still pending from the
    // throw would surface in either.
    EXPECT_EQ(store(xsub(ext(oneValue), ext(oneValue))), 0);
}

TEST(ErrorBox, AddsTheFullStopAfterTheMessage) {
    // One text comes through the exception's what(), the next two straight from faultMessage.
    EXPECT_EQ(errorBoxText(ArithmeticFault(FaultKind::InvalidOperation).what()),
              "Ungültige Gleitkommaoperation.");
    EXPECT_EQ(errorBoxText(faultMessage(FaultKind::DivisionByZero)),
              "Gleitkommadivision durch Null.");
    EXPECT_EQ(errorBoxText(faultMessage(FaultKind::Overflow)), "Gleitkommaüberlauf.");
    // No full stop after a character that sorts before it, or after one.
    EXPECT_EQ(errorBoxText("Fehler!"), "Fehler!");
    // The full stop is the boundary case: it doesn't sort above itself, so none is added.
    EXPECT_EQ(errorBoxText("Ende."), "Ende.");
}

} // namespace
} // namespace kelvane

namespace kelvane {
namespace {

// Pixel positions: nearest integer, halves to even, the whole 64-bit range
// and nothing beyond it.
TEST(RoundToInt64, RoundsHalvesToEvenOverTheWholeRange) {
    const struct {
        long double value;
        std::int64_t rounded;
    } cases[] = {
        {0.5L, 0},
        {1.5L, 2},
        {2.5L, 2},
        {-1.5L, -2},
        {-2.5L, -2},
        {4.78L, 5},
        {-0.49L, 0},
        {3676470588.235L, 3676470588},
        {0x1p63L - 1, std::numeric_limits<std::int64_t>::max()},
        {-0x1p63L, std::numeric_limits<std::int64_t>::min()},
    };
    for (const auto& c : cases) {
        volatile long double value = c.value;
        EXPECT_EQ(roundToInt64(ext(value)), c.rounded) << static_cast<double>(c.value);
    }
}

TEST(RoundToInt64, AnIntegerOutsideTheRangeIsAnInvalidOperation) {
    // 2^63 - 0.5 is exact in extended precision and less than 2^63, but its tie goes to the even
    // neighbour 2^63, so the range has to be judged after rounding.
    const long double outside[] = {0x1p63L,      0x1p63L - 0.5L,
                                   -0x1p63L - 1, 1e20L,
                                   -1e20L,       inf,
                                   -inf,         std::numeric_limits<long double>::quiet_NaN()};
    for (const long double v : outside) {
        volatile long double value = v;
        try {
            roundToInt64(ext(value));
            // Reached when the conversion returned; the failure is non-fatal, so the remaining
            // values are still tried.
            ADD_FAILURE() << "no fault for " << static_cast<double>(v);
        } catch (const ArithmeticFault& fault) {
            EXPECT_EQ(fault.kind(), FaultKind::InvalidOperation) << static_cast<double>(v);
        }
    }
}

} // namespace
} // namespace kelvane
