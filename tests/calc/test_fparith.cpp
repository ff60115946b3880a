#include "calc/fparith.h"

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

constexpr Extended inf = std::numeric_limits<Extended>::infinity();

struct OperationCase {
    std::string name;
    std::function<Extended()> operation;
    std::optional<FaultKind> fault; // none: the operation must go through
};

void PrintTo(const OperationCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckedOperationTest : public ::testing::TestWithParam<OperationCase> {};

// Operands come from volatile objects so that nothing is folded at compile
// time; the optimised and the sanitizer builds must see the same faults.
TEST_P(CheckedOperationTest, ReportsExactlyTheFaultsThatStopACalculation) {
    const OperationCase& c = GetParam();
    std::optional<FaultKind> raised;
    try {
        c.operation();
    } catch (const ArithmeticFault& fault) {
        raised = fault.kind();
    }
    EXPECT_EQ(raised, c.fault);
}

volatile Extended zero = 0;
volatile Extended one = 1;
volatile Extended huge = LDBL_MAX;
volatile Extended tiny = LDBL_TRUE_MIN;
volatile Extended infinite = inf;

INSTANTIATE_TEST_SUITE_P(
    Operations, CheckedOperationTest,
    ::testing::Values(
        OperationCase{"ZeroByZero", [] { return xdiv(zero, zero); }, FaultKind::InvalidOperation},
        OperationCase{"OneByZero", [] { return xdiv(one, zero); }, FaultKind::DivisionByZero},
        OperationCase{"InfinityByZero", [] { return xdiv(infinite, zero); }, std::nullopt},
        OperationCase{"InfinityByInfinity", [] { return xdiv(infinite, infinite); },
                      FaultKind::InvalidOperation},
        OperationCase{"InfinityMinusInfinity", [] { return xsub(infinite, infinite); },
                      FaultKind::InvalidOperation},
        OperationCase{"InfinityPlusMinusInfinity", [] { return xadd(infinite, -infinite); },
                      FaultKind::InvalidOperation},
        OperationCase{"ZeroTimesInfinity", [] { return xmul(zero, infinite); },
                      FaultKind::InvalidOperation},
        OperationCase{"RootOfNegative", [] { return xsqrt(-one); }, FaultKind::InvalidOperation},
        OperationCase{"RootOfNegativeZero", [] { return xsqrt(-zero); }, std::nullopt},
        OperationCase{"ProductTooLarge", [] { return xmul(huge, 2); }, FaultKind::Overflow},
        OperationCase{"SumTooLarge", [] { return xadd(huge, huge); }, FaultKind::Overflow},
        OperationCase{"QuotientTooLarge", [] { return xdiv(huge, 0.5L); }, FaultKind::Overflow},
        OperationCase{"Underflow", [] { return xmul(tiny, tiny); }, std::nullopt},
        OperationCase{"DenormalOperand", [] { return xdiv(tiny, 3); }, std::nullopt},
        OperationCase{"Inexact", [] { return xdiv(one, 3); }, std::nullopt},
        OperationCase{"StoreBeyondDoubleRange", [] { return Extended(store(1e309L * one)); },
                      FaultKind::Overflow},
        OperationCase{"StoreInfinity", [] { return Extended(store(infinite)); }, std::nullopt},
        OperationCase{"StoreBelowDoubleRange", [] { return Extended(store(1e-400L * one)); },
                      std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(CheckedOperations, RoundOnceInExtendedPrecision) {
    // 1 + 2^-63 exists in extended precision only; storing rounds it to 1.
    const Extended sum = xadd(one, 0x1p-63L);
    EXPECT_GT(sum, 1.0L);
    EXPECT_EQ(store(sum), 1.0);
    // Ties go to even where a value is stored: 1 + 2^-53 lies halfway.
    EXPECT_EQ(store(xadd(one, 0x1p-53L)), 1.0);
    EXPECT_EQ(store(xadd(one, 0x1.8p-52L)), 1.0 + 0x1p-51);
}

TEST(CheckedOperations, AFaultDoesNotLeakIntoTheNextOperation) {
    EXPECT_THROW(xdiv(one, zero), ArithmeticFault);
    EXPECT_EQ(xadd(one, one), 2);
    EXPECT_THROW(xmul(huge, huge), ArithmeticFault);
    EXPECT_EQ(store(xsub(one, one)), 0);
}

TEST(ErrorBox, AddsTheFullStopAfterTheMessage) {
    EXPECT_EQ(errorBoxText(ArithmeticFault(FaultKind::InvalidOperation).what()),
              "Ungültige Gleitkommaoperation.");
    EXPECT_EQ(errorBoxText(faultMessage(FaultKind::DivisionByZero)),
              "Gleitkommadivision durch Null.");
    EXPECT_EQ(errorBoxText(faultMessage(FaultKind::Overflow)), "Gleitkommaüberlauf.");
    // No full stop after a character that sorts before it, or after one.
    EXPECT_EQ(errorBoxText("Fehler!"), "Fehler!");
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
        Extended value;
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
        volatile Extended value = c.value;
        EXPECT_EQ(roundToInt64(value), c.rounded) << static_cast<double>(c.value);
    }
}

TEST(RoundToInt64, AnIntegerOutsideTheRangeIsAnInvalidOperation) {
    const Extended outside[] = {0x1p63L,      0x1p63L - 0.5L,
                                -0x1p63L - 1, 1e20L,
                                -1e20L,       inf,
                                -inf,         std::numeric_limits<Extended>::quiet_NaN()};
    for (const Extended v : outside) {
        volatile Extended value = v;
        try {
            roundToInt64(value);
            ADD_FAILURE() << "no fault for " << static_cast<double>(v);
        } catch (const ArithmeticFault& fault) {
            EXPECT_EQ(fault.kind(), FaultKind::InvalidOperation) << static_cast<double>(v);
        }
    }
}

} // namespace
} // namespace kelvane
