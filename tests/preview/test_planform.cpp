// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/planform.h"

#include "calc/fparith.h"
#include "graphics/colours.h"
#include "tests/support/startvalues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvane {

// Checks what drawPlanform puts on a canvas for a parameter set and two centre-of-gravity values.
// One canvas writes every call down as text, and the list is compared with one that Ops builds
// from worked pixel positions, so order, colours and coordinates all count. Table cases change the
// start values through with() and expect either a complete list or a fault together with the
// operations that came before it. The raster cases look at the resulting pixels instead, where a
// line leaves out its end pixel, and draw repeatedly on one raster to show which state carries
// over from drawing to drawing.
void PrintTo(const Rgb& c, std::ostream* os) {
    *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

namespace {

using namespace testing_values;

constexpr Rgb groundColour = colourOf(ColourRole::PreviewGround);
constexpr Rgb centreLineColour = colourOf(ColourRole::CentreLine);
// The recorded drawing sets one pen for both the centre line and the wing baseline, yet the raster
// test expects this colour on the baseline. The two roles must therefore hold the same colour, or
// that test fails.
constexpr Rgb rootLineColour = colourOf(ColourRole::RootTrailingEdgeLine);
// Has to differ from the ground, the red lines and the marks: a drawing cut before its first wing
// line is expected to hold no pixel of this colour, and its frame is in the marks' colour.
constexpr Rgb wingColour = colourOf(ColourRole::Wing);
constexpr Rgb tailplaneColour = colourOf(ColourRole::Tailplane);
constexpr Rgb marksColour = colourOf(ColourRole::CentreOfGravityMarks);
// The canvas's own: its pen starts black.
constexpr Rgb startPen = colours::black;

// RecordingCanvas and Ops both build their text from this and pointText(), so a change of wording
// here stays in step on both sides. std::to_string promotes the channels to int and gives digits,
// not characters.
std::string colourText(Rgb c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

std::string pointText(std::int64_t x, std::int64_t y) {
    return std::to_string(x) + " " + std::to_string(y);
}

// Writes every operation down as a line of text.
class RecordingCanvas : public Canvas {
public:
    // In call order and never cleared, so a test that wants one drawing's operations needs a fresh
    // canvas.
    std::vector<std::string> ops;

    void setBrushColor(Rgb c) override { ops.push_back("brush " + colourText(c)); }
    void rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override {
        // The word and the order of the points must match Ops::rectangle() exactly, since the
        // lists are compared as strings. The same holds for the other operations.
        ops.push_back("rectangle " + pointText(x1, y1) + " " + pointText(x2, y2));
    }
    void setPenColor(Rgb c) override { ops.push_back("pen " + colourText(c)); }
    void moveTo(std::int32_t x, std::int32_t y) override {
        ops.push_back("move " + pointText(x, y));
    }
    void lineTo(std::int32_t x, std::int32_t y) override {
        ops.push_back("line " + pointText(x, y));
    }
};

// Coordinates are 64 bits wide so that mirroring a wrapped column or row near the 32-bit limits
// cannot overflow in the test itself.
struct Segment {
    std::int64_t x1, y1, x2, y2;
};
using Segments = std::vector<Segment>;

// The expected operations, built step by step.
class Ops {
public:
    Ops& brush(Rgb c) { return add("brush " + colourText(c)); }
    Ops& rectangle(int x1, int y1, int x2, int y2) {
        return add("rectangle " + pointText(x1, y1) + " " + pointText(x2, y2));
    }
    Ops& pen(Rgb c) { return add("pen " + colourText(c)); }
    Ops& move(std::int64_t x, std::int64_t y) { return add("move " + pointText(x, y)); }
    // Each segment gives a move and a line, even when it starts where the one before ended or has
    // no length. The drawing must issue the same pairs; leaving out a redundant move would change
    // the list.
    Ops& segments(const Segments& list) {
        for (const Segment& s : list) {
            move(s.x1, s.y1).add("line " + pointText(s.x2, s.y2));
        }
        return *this;
    }
    // Background and the red centre line and wing baseline.
    Ops& background(int wingBaseline) {
        // The rectangle comes before any pen operation, so its frame colour cannot be seen in this
        // list and is checked on the raster. The lines run to 192 and 272, one past the last row
        // and column, because the end pixel is not set.
        return brush(groundColour)
            .rectangle(0, 0, 272, 192)
            .pen(centreLineColour)
            .segments({{136, 0, 136, 192}, {0, wingBaseline, 272, wingBaseline}});
    }
    // A surface given by its right half; the left half mirrors it about column 136.
    Ops& surface(const Segments& rightHalf) {
        Segments leftHalf;
        for (const Segment& s : rightHalf) {
            // Column 244 becomes 272 - 244 = 28, while 136 maps to itself. Rows stay as they are.
            leftHalf.push_back({272 - s.x1, s.y1, 272 - s.x2, s.y2});
        }
        // The whole right half comes before the left, not segment by segment in pairs. A fault in
        // the right half therefore leaves nothing of the left.
        return segments(rightHalf).segments(leftHalf);
    }
    // Takes the second mark first, the order in which they are drawn. Columns 134 to 138 set four
    // pixels, 134 to 137.
    Ops& marks(std::int64_t row2, std::int64_t row1) {
        return pen(marksColour).segments({{134, row2, 138, row2}, {134, row1, 138, row1}});
    }
    // The chained calls return a reference to the same object, so reading this at the end of a
    // chain on a temporary Ops copies the list while the temporary still lives. Binding a
    // reference to it instead would dangle.
    std::vector<std::string> list;

private:
    Ops& add(std::string op) {
        list.push_back(std::move(op));
        return *this;
    }
};

// A complete drawing from its rows and segments.
std::vector<std::string> drawing(int wingBaseline, const Segments& wing, const Segments& tail,
                                 std::int64_t markRow2, std::int64_t markRow1) {
    // The pen changes once per part, before the right half, and stays for the left. The marks come
    // last, which is why a complete drawing leaves the pen in their colour.
    return Ops()
        .background(wingBaseline)
        .pen(wingColour)
        .surface(wing)
        .pen(tailplaneColour)
        .surface(tail)
        .marks(markRow2, markRow1)
        .list;
}

// Right half only: trailing edge, leading edge, tip chord, kink chord. Here the kink lies at the
// tip, so the two outer edges are missing and the tip chord shrinks to a point on the baseline,
// which is still drawn as a move and a line.
const Segments startWing = {
    {136, 96, 244, 101}, {136, 59, 244, 66}, {244, 96, 244, 96}, {244, 101, 244, 66}};
// Six segments, as the kink at column 162 lies inside the tip at 171: inner and outer trailing
// edge, outer and inner leading edge, tip chord, kink chord.
const Segments startTail = {{136, 183, 162, 180}, {162, 180, 171, 178}, {162, 161, 171, 171},
                            {136, 156, 162, 161}, {171, 178, 171, 171}, {162, 180, 162, 161}};

// Tailplane of the values at start at scale 3 (wing baseline 96).
const Segments tailAtScale3 = {{136, 269, 188, 262}, {188, 262, 205, 259}, {188, 226, 205, 246},
                               {136, 216, 188, 226}, {205, 259, 205, 246}, {188, 262, 188, 226}};

// A fault passes through and takes the canvas with it, so this suits only drawings that complete.
// The Faults cases keep a canvas of their own to see what was drawn before.
std::vector<std::string> record(const ParameterSet& p, double cg2 = startCg2,
                                double cg1 = startCg1) {
    RecordingCanvas canvas;
    drawPlanform(canvas, p, cg2, cg1);
    return canvas.ops;
}

// Both halves are written out here without background(), surface() or drawing(), so a mistake in
// those helpers, such as in the mirroring, shows against this list.
TEST(Planform, StartValuesGiveTheWorkedExample) {
    const std::vector<std::string> expected =
        Ops()
            .brush(groundColour)
            .rectangle(0, 0, 272, 192)
            .pen(centreLineColour)
            .segments({{136, 0, 136, 192}, {0, 96, 272, 96}})
            .pen(wingColour)
            .segments(
                {{136, 96, 244, 101}, {136, 59, 244, 66}, {244, 96, 244, 96}, {244, 101, 244, 66}})
            .segments({{136, 96, 28, 101}, {136, 59, 28, 66}, {28, 96, 28, 96}, {28, 101, 28, 66}})
            .pen(tailplaneColour)
            .segments({{136, 183, 162, 180},
                       {162, 180, 171, 178},
                       {162, 161, 171, 171},
                       {136, 156, 162, 161},
                       {171, 178, 171, 171},
                       {162, 180, 162, 161}})
            .segments({{136, 183, 110, 180},
                       {110, 180, 101, 178},
                       {110, 161, 101, 171},
                       {136, 156, 110, 161},
                       {101, 178, 101, 171},
                       {110, 180, 110, 161}})
            .pen(marksColour)
            .segments({{134, 71, 138, 71}, {134, 74, 138, 74}})
            .list;
    EXPECT_EQ(record(startValues()), expected);
}

struct DrawingCase {
    const char* name;
    ParameterSet parameters;
    // The second value stands before the first, as in drawPlanform's parameters. Both are doubles,
    // so a swap compiles and shows only as exchanged mark rows.
    double cg2, cg1;
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type. Without it a failure would print the case as raw bytes instead of its name.
void PrintTo(const DrawingCase& c, std::ostream* os) {
    *os << c.name;
}

class Drawings : public testing::TestWithParam<DrawingCase> {};

TEST_P(Drawings, GiveTheirOperations) {
    const DrawingCase& c = GetParam();
    EXPECT_EQ(record(c.parameters, c.cg2, c.cg1), c.expected);
}

// Every case starts from a new copy of the start values, so changes do not leak between cases. The
// plain function pointer accepts only lambdas without captures.
ParameterSet with(void (*change)(ParameterSet&)) {
    ParameterSet p = startValues();
    change(p);
    return p;
}

// The expected scale is the quotient rounded half to even, cut to its low 32 bits, plus 1. For
// 1e12 that is -618496708 + 1 = -618496707; half the span, 5e11, over it is -808.4, so the tip
// lands at column 136 - 808 = -672.
INSTANTIATE_TEST_SUITE_P(
    Planform, Drawings,
    testing::Values(
        // The recalculation zeroes the tailplane but keeps the gap; the wing
        // moves down by 56 rows and the tailplane shrinks to a point.
        DrawingCase{"NoTailplane", with([](ParameterSet& p) {
                        // The scale stays 6. The marks are measured from the root's leading edge,
                        // 220 ahead of the baseline, and the sum is divided before rounding:
                        // (56.40 - 220) / 6 = -27.3 gives row 152 - 27 = 125. Rounding the two
                        // parts separately would give 152 - 37 + 9 = 124.
                        p.Bh = p.Sah = p.Lih = p.Lkh = p.Lah = p.Vkh = p.Vah = 0;
                    }),
                    56.40155039, 65.00310078,
                    drawing(152,
                            {{136, 152, 244, 157},
                             {136, 115, 244, 122},
                             {244, 152, 244, 152},
                             {244, 157, 244, 122}},
                            Segments(4, {136, 212, 136, 212}), 125, 126)},
        DrawingCase{"KinkedWing", with([](ParameterSet& p) {
                        // Moves the kink inward from column 244 to 194, so the outer edges appear
                        // and the wing has six segments. At scale 6 the tip's trailing edge lies
                        // 40 / 6, rounded to 7 rows, above the baseline at 89, and its chord of
                        // 120 / 6 = 20 rows ends at 69.
                        p.Sa = 300;
                        p.La = 120;
                        p.Va = 40;
                    }),
                    startCg2, startCg1,
                    drawing(96,
                            {{136, 96, 194, 101},
                             {194, 101, 244, 89},
                             {194, 66, 244, 69},
                             {136, 59, 194, 66},
                             {244, 89, 244, 69},
                             {194, 101, 194, 66}},
                            startTail, 71, 74)},
        // B equal to Li: the scale comes from the root chord, 220 / 192 -> 2.
        DrawingCase{
            "ScaleFromRootChord", with([](ParameterSet& p) { p.B = 220; }), startCg2, startCg1,
            drawing(
                96,
                {{136, 96, 191, 111}, {136, -14, 191, 6}, {191, 96, 191, 96}, {191, 111, 191, 6}},
                {{136, 356, 215, 346},
                 {215, 346, 240, 341},
                 {215, 291, 240, 321},
                 {136, 276, 215, 291},
                 {240, 341, 240, 321},
                 {215, 346, 215, 291}},
                22, 31)},
        // 408 / 272 = 1.5 and 680 / 272 = 2.5 both round to 2: scale 3.
        DrawingCase{
            "HalfRoundsDownToEven", with([](ParameterSet& p) { p.B = 408; }), startCg2, startCg1,
            drawing(
                96,
                {{136, 96, 204, 106}, {136, 23, 204, 36}, {204, 96, 204, 96}, {204, 106, 204, 36}},
                tailAtScale3, 47, 52)},
        DrawingCase{
            "HalfRoundsUpToEven", with([](ParameterSet& p) { p.B = 680; }), startCg2, startCg1,
            drawing(
                96,
                {{136, 96, 249, 106}, {136, 23, 249, 36}, {249, 96, 249, 96}, {249, 106, 249, 36}},
                tailAtScale3, 47, 52)},
        // Root leading edge above the field, tailplane below it.
        DrawingCase{
            "PartlyOutsideTheField", with([](ParameterSet& p) {
                // 300 / 192 = 1.56 rounds to 2, giving scale 3. The root's leading edge is then at
                // 96 - 100 = -4, and the tip at column 136 + 33 = 169.
                p.B = 200;
                p.Li = 300;
            }),
            startCg2, startCg1,
            drawing(
                96,
                {{136, 96, 169, 106}, {136, -4, 169, 36}, {169, 96, 169, 96}, {169, 106, 169, 36}},
                tailAtScale3, 20, 26)},
        // Scale -3: the drawing turned by half a turn.
        DrawingCase{"NegativeScale", with([](ParameterSet& p) {
                        // -1000 is the greater of the two, so the span decides: -1000 / 272 = -3.7
                        // rounds to -4, plus 1 is -3. The negative span over a negative scale
                        // still puts the first half on the right, at 136 + 167 = 303, while the
                        // unchanged tailplane turns over, its root row going from 269 to 96 - 173
                        // = -77.
                        p.B = -1000;
                        p.Li = -2000;
                    }),
                    startCg2, startCg1,
                    drawing(96,
                            {{136, 96, 303, 86},
                             {136, -571, 303, 156},
                             {303, 96, 303, 96},
                             {303, 86, 303, 156}},
                            {{136, -77, 84, -70},
                             {84, -70, 67, -67},
                             {84, -34, 67, -54},
                             {136, -24, 84, -34},
                             {67, -67, 67, -54},
                             {84, -70, 84, -34}},
                            -595, -600)},
        // 10^12 / 272 rounds to 3676470588, whose low 32 bits read -618496708.
        DrawingCase{"ScaleKeepsLow32Bits", with([](ParameterSet& p) { p.B = 1e12; }), startCg2,
                    startCg1,
                    drawing(96,
                            {{136, 96, -672, 96},
                             {136, 96, -672, 96},
                             {-672, 96, -672, 96},
                             {-672, 96, -672, 96}},
                            Segments(6, {136, 96, 136, 96}), 96, 96)},
        // Li = 192 * 2^32 gives scale 1; the kink's trailing edge 2^31 forward
        // of the root wraps past the largest row.
        DrawingCase{"PixelSumsWrap", with([](ParameterSet& p) {
                        p.B = 1000;
                        // Divided by 192 this is 2^32, whose low 32 bits are zero, and the added 1
                        // makes the scale. The chord in rows is a multiple of 2^32 too, so it
                        // vanishes when cut to 32 bits and the root's leading edge falls on the
                        // baseline row 96.
                        p.Li = 824633720832.0;
                        // The trailing edge comes to 96 - 2^31 = -2147483552, which still fits.
                        // Taking off the kink chord of 210 rows gives -2147483762, below the
                        // 32-bit minimum, and it wraps to 2147483534.
                        p.Vk = 2147483648.0;
                    }),
                    startCg2, startCg1,
                    drawing(96,
                            {{136, 96, 636, -2147483552},
                             {136, 96, 636, 2147483534},
                             {636, 96, 636, 96},
                             {636, -2147483552, 636, 2147483534}},
                            {{136, 616, 294, 596},
                             {294, 596, 344, 586},
                             {294, 486, 344, 546},
                             {136, 456, 294, 486},
                             {344, 586, 344, 546},
                             {294, 596, 294, 486}},
                            168, 185)}),
    [](const testing::TestParamInfo<DrawingCase>& info) { return std::string(info.param.name); });

struct FaultCase {
    const char* name;
    ParameterSet parameters;
    FaultKind fault;
    // What the canvas received before the throw. An empty list means that not even the background
    // was begun.
    std::vector<std::string> drawnBefore;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class Faults : public testing::TestWithParam<FaultCase> {};

TEST_P(Faults, StopTheDrawingWhereTheyArise) {
    const FaultCase& c = GetParam();
    RecordingCanvas canvas;
    try {
        drawPlanform(canvas, c.parameters, startCg2, startCg1);
        // Returns from the test at once, so the comparison of the operations below runs only after
        // a fault was caught.
        FAIL() << "no fault";
    } catch (const ArithmeticFault& fault) {
        EXPECT_EQ(fault.kind(), c.fault);
    }
    EXPECT_EQ(canvas.ops, c.drawnBefore);
}

// Background, red lines and the first move of the wing, cut before its first line.
const std::vector<std::string> cutAtFirstWingLine =
    Ops().background(96).pen(wingColour).move(136, 96).list;

INSTANTIATE_TEST_SUITE_P(
    Planform, Faults,
    testing::Values(
        // -200 / 272 rounds to -1: scale 0. The first division by it is the
        // kink's trailing-edge row.
        FaultCase{"ScaleZero", with([](ParameterSet& p) {
                      // -200 is greater than -300, so the span gives the scale: -200 / 272 = -0.74
                      // rounds to -1, and the added 1 makes it zero.
                      p.B = -200;
                      p.Li = -300;
                  }),
                  FaultKind::DivisionByZero, cutAtFirstWingLine},
        FaultCase{"ScaleZeroAndNoKinkOffset", with([](ParameterSet& p) {
                      p.B = -200;
                      p.Li = -300;
                      // Makes the first division 0 / 0, which is an invalid operation and not a
                      // division by zero. The drawing stops at the same place either way.
                      p.Vk = 0;
                  }),
                  FaultKind::InvalidOperation, cutAtFirstWingLine},
        FaultCase{"KinkStationBeyond64Bits", with([](ParameterSet& p) {
                      p.B = 100;
                      p.Li = 200;
                      // 200 / 192 rounds to 1, so the scale is 2 and forms without a fault. 1e20 /
                      // 2 = 5e19 then lies beyond the 64-bit limit of about 9.2e18.
                      p.Sa = 1e20;
                  }),
                  FaultKind::InvalidOperation, cutAtFirstWingLine},
        // Nothing is drawn when the scale itself cannot be formed.
        FaultCase{"SpanScaleBeyond64Bits",
                  with([](ParameterSet& p) { p.B = 3e21; }),
                  FaultKind::InvalidOperation,
                  {}},
        FaultCase{"RootChordScaleBeyond64Bits",
                  with([](ParameterSet& p) {
                      // Kept below the root chord so that the chord decides. 2e21 / 192 is about
                      // 1.04e19 and too large for 64 bits, whereas 2e21 / 272, about 7.4e18, would
                      // still fit, so the case also tells the two divisors apart.
                      p.B = 100;
                      p.Li = 2e21;
                  }),
                  FaultKind::InvalidOperation,
                  {}},
        // The pen turns to the tailplane's colour before the tailplane's baseline is formed.
        FaultCase{
            "TailplaneBaselineBeyond64Bits", with([](ParameterSet& p) { p.Rh = 1e30; }),
            FaultKind::InvalidOperation,
            Ops().background(96).pen(wingColour).surface(startWing).pen(tailplaneColour).list},
        // The tailplane's kink leading edge: its first two segments stay.
        FaultCase{"TailplaneKinkBeyond64Bits", with([](ParameterSet& p) { p.Lkh = 1e30; }),
                  FaultKind::InvalidOperation,
                  Ops()
                      .background(96)
                      .pen(wingColour)
                      .surface(startWing)
                      .pen(tailplaneColour)
                      .segments({{136, 183, 162, 180}, {162, 180, 171, 178}})
                      .list}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// The pixels that the drawing of the values at start leaves, where the
// segments are axis-parallel and at the segments' ends.
// B equal to Li where the two rules differ: 300 / 272 would give scale 2,
// 300 / 192 gives 3. The root chord decides, so the wing's tip lies at
// 150 / 3 = 50 pixels from the centre line, not at 75.
TEST(Planform, SpanEqualToRootChordTakesTheScaleFromTheRootChord) {
    ParameterSet p = startValues();
    p.B = 300;
    p.Li = 300;
    const std::vector<std::string> ops = record(p, startCg2, startCg1);
    const auto wing = std::find(ops.begin(), ops.end(), "pen " + colourText(wingColour));
    // Guards the index below: from the pen operation on, entry 1 is the move to the root and entry
    // 2 the first line, to the wing's tip.
    ASSERT_GE(std::distance(wing, ops.end()), 3);
    // Column 136 + 50 = 186. The space after it is part of the nine characters, so a longer number
    // starting with 186 does not match.
    EXPECT_EQ(wing[2].substr(0, 9), "line 186 ") << wing[2];
}

TEST(Planform, StartValuesOnTheRaster) {
    RasterCanvas raster(previewWidth, previewHeight);
    drawPlanform(raster, startValues(), startCg2, startCg1);

    struct Pixel {
        int x, y;
        Rgb colour;
    };
    // Ground colour at (244, 66), (171, 171) and their mirror images is intended: only segments
    // that end there touch these pixels, and an end pixel is not set. (162, 161) is coloured
    // because the outer leading edge starts there.
    const Pixel expected[] = {
        {0, 0, startPen},
        {271, 0, startPen},
        {0, 191, startPen},
        {271, 191, startPen},
        {1, 1, groundColour},
        {270, 190, groundColour},
        {136, 0, centreLineColour},
        {136, 191, centreLineColour},
        {0, 96, rootLineColour},
        {271, 96, rootLineColour},
        {136, 96, wingColour},
        {136, 59, wingColour},
        {244, 101, wingColour},
        {244, 66, groundColour},
        {28, 101, wingColour},
        {28, 66, groundColour},
        {136, 183, tailplaneColour},
        {136, 156, tailplaneColour},
        {162, 180, tailplaneColour},
        {171, 178, tailplaneColour},
        {162, 161, tailplaneColour},
        {171, 171, groundColour},
        {110, 180, tailplaneColour},
        {101, 178, tailplaneColour},
        {110, 161, tailplaneColour},
        {101, 171, groundColour},
        {133, 71, groundColour},
        {134, 71, marksColour},
        {136, 71, marksColour},
        {137, 71, marksColour},
        {138, 71, groundColour},
        {134, 74, marksColour},
        {137, 74, marksColour},
        {138, 74, groundColour},
    };
    for (const Pixel& p : expected) {
        EXPECT_EQ(raster.pixel(p.x, p.y), p.colour) << "(" << p.x << ", " << p.y << ")";
    }

    // Chords at the kink and the tailplane tip, start set, end not.
    for (int y = 67; y <= 101; ++y) {
        // The chord runs upward from row 101 to 66, so the loop begins at 67.
        EXPECT_EQ(raster.pixel(244, y), wingColour) << y;
        EXPECT_EQ(raster.pixel(28, y), wingColour) << y;
    }
    for (int y = 162; y <= 180; ++y) {
        EXPECT_EQ(raster.pixel(162, y), tailplaneColour) << y;
        EXPECT_EQ(raster.pixel(110, y), tailplaneColour) << y;
    }
    for (int y = 172; y <= 178; ++y) {
        EXPECT_EQ(raster.pixel(171, y), tailplaneColour) << y;
        EXPECT_EQ(raster.pixel(101, y), tailplaneColour) << y;
    }
}

// Row by row from the top, so two results of equal size can be compared as whole pictures.
std::vector<Rgb> allPixels(const RasterCanvas& raster) {
    std::vector<Rgb> pixels;
    for (int y = 0; y < raster.height(); ++y) {
        for (int x = 0; x < raster.width(); ++x) {
            pixels.push_back(raster.pixel(x, y));
        }
    }
    return pixels;
}

int countOf(const RasterCanvas& raster, Rgb colour) {
    int n = 0;
    for (const Rgb& p : allPixels(raster)) {
        n += p == colour;
    }
    return n;
}

TEST(Planform, PartsOutsideTheFieldAreClipped) {
    ParameterSet p = startValues();
    p.B = 200;
    p.Li = 300;
    RasterCanvas raster(previewWidth, previewHeight);
    drawPlanform(raster, p, startCg2, startCg1);
    // The tailplane lies wholly below the field; the wing's root leading
    // edge enters it through the top row.
    EXPECT_EQ(countOf(raster, tailplaneColour), 0);
    // The leading edge runs from (136, -4) to (169, 36) and crosses row 0 near column 139. Its
    // part above the field must be cut off without shifting the rest, or the top row would stay
    // without wing colour.
    bool blueInTopRow = false;
    for (int x = 136; x < 170; ++x) {
        blueInTopRow = blueInTopRow || raster.pixel(x, 0) == wingColour;
    }
    EXPECT_TRUE(blueInTopRow);
}

// The pen outlasts a drawing and the background sets only the brush, so the
// frame shows the pen colour left by the drawing before.
TEST(Planform, FrameTakesThePenLeftByThePreviousDrawing) {
    // One raster serves all the drawings below, as the pen colour it keeps between them is what is
    // being checked. Their order matters.
    RasterCanvas raster(previewWidth, previewHeight);
    ParameterSet zeroScale = startValues();
    zeroScale.B = -200;
    zeroScale.Li = -300;

    drawPlanform(raster, startValues(), startCg2, startCg1);
    EXPECT_EQ(raster.pixel(0, 0), startPen);

    EXPECT_THROW(drawPlanform(raster, zeroScale, startCg2, startCg1), ArithmeticFault);
    // The frame was drawn before the fault, with the pen that the marks of the complete drawing
    // left behind.
    EXPECT_EQ(raster.pixel(0, 0), marksColour);
    // Only background, frame and red lines: the old wing is gone, no new one came.
    EXPECT_EQ(countOf(raster, wingColour), 0);
    EXPECT_EQ(countOf(raster, tailplaneColour), 0);
    // Above the wing's root at row 59, where no other part covers the centre line.
    EXPECT_EQ(raster.pixel(136, 50), centreLineColour);
    EXPECT_EQ(raster.pixel(50, 96), rootLineColour);

    // The cut drawing left the pen in the wing's colour.
    drawPlanform(raster, startValues(), startCg2, startCg1);
    EXPECT_EQ(raster.pixel(0, 0), wingColour);
    EXPECT_EQ(raster.pixel(271, 191), wingColour);

    drawPlanform(raster, startValues(), startCg2, startCg1);
    EXPECT_EQ(raster.pixel(0, 0), marksColour);
}

TEST(Planform, OutOfRangeScaleLeavesThePreviousPicture) {
    RasterCanvas raster(previewWidth, previewHeight);
    drawPlanform(raster, startValues(), startCg2, startCg1);
    const std::vector<Rgb> before = allPixels(raster);
    ParameterSet huge = startValues();
    // 3e21 / 272 is about 1.1e19, too large for 64 bits, so the scale cannot be formed.
    huge.B = 3e21;
    EXPECT_THROW(drawPlanform(raster, huge, startCg2, startCg1), ArithmeticFault);
    // The scale is formed before the first canvas call, so a fault in it leaves even the
    // background untouched. A zero scale fails later, once the old picture has been painted over.
    EXPECT_EQ(allPixels(raster), before);
}

} // namespace
} // namespace kelvane
