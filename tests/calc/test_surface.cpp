// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/surface.h"

#include "calc/fparith.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace kelvane {
namespace {

// innerHalfSpan, outerSpan, rootChord, kinkChord, tipChord, kinkOffset, tipOffset
SurfaceGeometry surface(double si, double so, double cr, double ck, double ct, double vk,
                        double vt) {
    // The first two values change places: callers give the inner half span first, the aggregate
    // starts with the outer span. Both are plain doubles, so a mix-up would still compile.
    return {so, si, cr, ck, ct, vk, vt};
}

// Each value may differ by a share of the expected one plus 1e-12, which keeps an expected zero
// testable. An expected area of 200000 at 1e-9 may be off by about 2e-4; a relative of 0 leaves
// only the 1e-12.
void expectClose(const SurfaceCharacteristics& actual, const SurfaceCharacteristics& expected,
                 double relative) {
    const auto near = [relative](double a, double e, const char* what) {
        EXPECT_NEAR(a, e, relative * std::fabs(e) + 1e-12) << what;
    };
    near(actual.area, expected.area, "area");
    near(actual.meanChord, expected.meanChord, "meanChord");
    near(actual.aspectRatio, expected.aspectRatio, "aspectRatio");
    near(actual.liftSlope, expected.liftSlope, "liftSlope");
    near(actual.neutralPoint, expected.neutralPoint, "neutralPoint");
}

struct SurfaceCase {
    std::string name;
    SurfaceGeometry geometry;
    SurfaceCharacteristics expected; // area, meanChord, aspectRatio, liftSlope, neutralPoint
};

class SurfaceTest : public ::testing::TestWithParam<SurfaceCase> {};

TEST_P(SurfaceTest, GivesTheCharacteristics) {
    // The expected figures are written to at most ten significant digits, so their own rounding
    // stays within this tolerance.
    expectClose(computeSurface(GetParam().geometry), GetParam().expected, 1e-9);
}

// The rectangle by hand: the half span is 250 + 250 = 500, the area 2 * 500 * 200 = 200000 and the
// aspect ratio 1000 * 1000 / 200000 = 5. The lift slope is 3.141592 * 5 / (1 + sqrt(1 + 25 / 4)) =
// 4.2539, and the neutral point lies at a quarter of the chord, 50.
INSTANTIATE_TEST_SUITE_P(
    Planforms, SurfaceTest,
    ::testing::Values(SurfaceCase{"Rectangle",
                                  surface(250, 250, 200, 200, 200, 0, 0),
                                  {200000, 200, 5, 4.253922671, 50}},
                      SurfaceCase{"RectangleWithoutOuterPanel",
                                  surface(500, 0, 200, 200, 200, 0, 0),
                                  {200000, 200, 5, 4.253922671, 50}},
                      SurfaceCase{"WingAtStart",
                                  surface(650, 0, 220, 210, 0, -30, 0),
                                  {279500, 215.0387597, 6.046511628, 4.539696517, 73.60465116}},
                      SurfaceCase{"TailplaneAtStart",
                                  surface(157.5, 50, 160, 110, 40, 20, 30),
                                  {50025, 128.1326004, 3.442778611, 3.616390179, 52.29302016}},
                      SurfaceCase{"KinkedWing",
                                  surface(250, 400, 220, 210, 150, -30, 10),
                                  {251500, 195.9310802, 6.719681909, 4.685495121, 85.77534791}},
                      // Without inner panel the root chord still places the reference point:
                      // the outer panel's quarter-chord line lies at 300 - 0.75 * 200 = 150.
                      SurfaceCase{"OuterPanelOnly",
                                  surface(0, 500, 300, 200, 200, 0, 0),
                                  {200000, 200, 5, 4.253922671, 150}}),
    [](const auto& info) { return info.param.name; });

// A panel of zero width must contribute nothing, whatever its tip chord and offset. With a
// relative tolerance of 0 the areas have to be equal, since neighbouring doubles near 279500 lie
// further apart than 1e-12.
TEST(Surface, TipHasNoInfluenceWithoutOuterPanel) {
    expectClose(computeSurface(surface(650, 0, 220, 210, 123, -30, -45)),
                computeSurface(surface(650, 0, 220, 210, 0, -30, 0)), 0);
}

// The closed forms against the integrals they stand for, taken by Simpson's
// rule on each panel (exact here: the integrands are at most quadratic).
SurfaceCharacteristics integrate(const SurfaceGeometry& g) {
    using L = long double;
    struct Station {
        L chord;
        L quarterChord;
    };
    // Positions count from the root's leading edge, so its trailing edge lies at rootChord. A
    // positive offset moves a section towards smaller values: a root chord of 220, a kink chord of
    // 210 and an offset of -30 give 220 + 30 - 157.5 = 92.5.
    const Station root{g.rootChord, L(g.rootChord) / 4};
    const Station kink{g.kinkChord, (L(g.rootChord) - g.kinkOffset) - 0.75L * g.kinkChord};
    const Station tip{g.tipChord, (L(g.rootChord) - g.tipOffset) - 0.75L * g.tipChord};
    L area = 0, chordSquare = 0, moment = 0;
    // Chord and quarter-chord position vary linearly across a panel, so the middle station is the
    // plain mean of its ends. The factor 2 adds the mirrored half of the surface.
    const auto panel = [&](Station a, Station b, L width) {
        const Station mid{(a.chord + b.chord) / 2, (a.quarterChord + b.quarterChord) / 2};
        // For chords 220 and 210 over a width of 650 this gives 650 * (220 + 4 * 215 + 210) / 6 =
        // 139750, half of the area 279500.
        const auto simpson = [width](L f0, L fm, L f1) { return width * (f0 + 4 * fm + f1) / 6; };
        area += 2 * simpson(a.chord, mid.chord, b.chord);
        chordSquare += 2 * simpson(a.chord * a.chord, mid.chord * mid.chord, b.chord * b.chord);
        moment += 2 * simpson(a.chord * a.quarterChord, mid.chord * mid.quarterChord,
                              b.chord * b.quarterChord);
    };
    panel(root, kink, g.innerHalfSpan);
    panel(kink, tip, g.outerSpan);
    const L span = 2 * (L(g.innerHalfSpan) + g.outerSpan);
    const L aspectRatio = span * span / area;
    // The short 3.141592 has to stay: the full value of pi differs by about 2e-7 relative, far
    // more than the 1e-9 the comparison allows.
    return {double(area), double(chordSquare / area), double(aspectRatio),
            double(3.141592L * aspectRatio / (1 + std::sqrt(1 + aspectRatio * aspectRatio / 4))),
            double(moment / area)};
}

TEST(Surface, AgreesWithTheIntegralsOnRandomPlanforms) {
    std::mt19937_64 random(1234);
    // Yields low to high in whole steps plus 0, 1/4, 1/2 or 3/4, so the result can reach high +
    // 0.75. Quarters are exact in binary.
    const auto pick = [&random](int low, int high) {
        return low + static_cast<double>(random() % static_cast<unsigned>(high - low + 1)) +
               static_cast<double>(random() % 4) / 4;
    };
    for (int n = 0; n < 500; ++n) {
        // Every seventh case has no inner panel and every fifth no outer one. At n = 0, 35, 70 and
        // so on both are missing; the area is then 0, and the check below skips the case before
        // computeSurface can stop with a fault.
        const SurfaceGeometry g = surface(
            n % 7 == 0 ? 0 : pick(-100, 1500), n % 5 == 0 ? 0 : pick(-100, 800), pick(-50, 400),
            pick(-50, 400), pick(-50, 400), pick(-100, 100), pick(-100, 100));
        const SurfaceCharacteristics expected = integrate(g);
        if (std::fabs(expected.area) < 100) {
            continue; // a near-zero area amplifies every rounding
        }
        SCOPED_TRACE(::testing::Message() << "case " << n);
        const SurfaceCharacteristics actual = computeSurface(g);
        expectClose(actual, expected, 1e-9);
    }
}

struct FaultCase {
    std::string name;
    SurfaceGeometry geometry;
    FaultKind fault;
};

class SurfaceFaultTest : public ::testing::TestWithParam<FaultCase> {};

// FAIL only records the failure and returns, so the handler sees nothing but faults thrown by
// computeSurface.
TEST_P(SurfaceFaultTest, StopsWithTheFault) {
    try {
        computeSurface(GetParam().geometry);
        FAIL() << "no fault";
    } catch (const ArithmeticFault& fault) {
        EXPECT_EQ(fault.kind(), GetParam().fault);
    }
}

constexpr double inf = std::numeric_limits<double>::infinity();

// Zero divided by zero is an invalid operation, a nonzero value divided by zero a division by
// zero. In AreaCancels the area is 100 * (100 - 100) / 2 = 0, while the squared chords integrate
// to about 333333. In RootChordSquareTooLarge only the square, about 1.82e308, exceeds the largest
// double, 1.80e308.
INSTANTIATE_TEST_SUITE_P(
    Faults, SurfaceFaultTest,
    ::testing::Values(
        // No width: area and chord-square integral both zero.
        FaultCase{"NoWidth", surface(0, 0, 220, 210, 0, -30, 0), FaultKind::InvalidOperation},
        FaultCase{"NoChords", surface(650, 0, 0, 0, 0, 0, 0), FaultKind::InvalidOperation},
        // Chords of opposite sign cancel in the area but not in the integral.
        FaultCase{"AreaCancels", surface(50, 0, 100, -100, 0, 0, 0), FaultKind::DivisionByZero},
        FaultCase{"RootChordSquareTooLarge", surface(650, 0, 1.35e154, 210, 0, 0, 0),
                  FaultKind::Overflow},
        FaultCase{"AreaTooLarge", surface(1e300, 0, 1e10, 1e10, 0, 0, 0), FaultKind::Overflow},
        FaultCase{"InfiniteSpan", surface(inf, 0, 220, 210, 0, -30, 0),
                  FaultKind::InvalidOperation}),
    [](const auto& info) { return info.param.name; });

TEST(Surface, UnderflowIsNoFault) {
    // Chord squares of 1e-600 become zero where they are stored.
    SurfaceCharacteristics s;
    // The area is 2 * (1 + 1) * 1e-300 = 4e-300, still a normal double, so the mean chord becomes
    // 0 / 4e-300 = 0 and not an invalid 0 / 0.
    ASSERT_NO_THROW(s = computeSurface(surface(1, 1, 1e-300, 1e-300, 1e-300, 0, 0)));
    EXPECT_DOUBLE_EQ(s.area, 4e-300);
    EXPECT_EQ(s.meanChord, 0);
    // Denormal offsets enter the arithmetic without a fault.
    ASSERT_NO_THROW(s = computeSurface(surface(650, 0, 220, 210, 0, 4e-320, -4e-320)));
    EXPECT_EQ(s.area, 279500);
}

} // namespace
} // namespace kelvane
