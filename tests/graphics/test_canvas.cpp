// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/canvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <utility>

namespace kelvane {
namespace {

constexpr Rgb white{255, 255, 255};
constexpr Rgb ink{10, 20, 30};
constexpr Rgb fill{200, 100, 50};

using PixelSet = std::set<std::pair<int, int>>;

// The pixels of a canvas that carry `colour`.
PixelSet pixelsOf(const RasterCanvas& canvas, Rgb colour) {
    PixelSet found;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (canvas.pixel(x, y) == colour) {
                found.insert({x, y});
            }
        }
    }
    return found;
}

// The textbook all-octant Bresenham walk, one pixel per step, stopped before
// the end pixel and kept to a width x height field.
PixelSet walkedLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, int width,
                    int height) {
    PixelSet found;
    const std::int64_t dx = x1 > x0 ? x1 - x0 : x0 - x1;
    const std::int64_t dy = -(y1 > y0 ? y1 - y0 : y0 - y1);
    const std::int64_t sx = x0 < x1 ? 1 : -1;
    const std::int64_t sy = y0 < y1 ? 1 : -1;
    std::int64_t error = dx + dy;
    while (x0 != x1 || y0 != y1) {
        if (x0 >= 0 && y0 >= 0 && x0 < width && y0 < height) {
            found.insert({static_cast<int>(x0), static_cast<int>(y0)});
        }
        const std::int64_t e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y0 += sy;
        }
    }
    return found;
}

PixelSet drawnLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, int width,
                   int height) {
    RasterCanvas canvas(width, height);
    canvas.setPenColor(ink);
    canvas.moveTo(x0, y0);
    canvas.lineTo(x1, y1);
    return pixelsOf(canvas, ink);
}

TEST(RasterCanvas, StartsWhiteWithABlackPen) {
    RasterCanvas canvas(4, 3);
    EXPECT_EQ(pixelsOf(canvas, white).size(), 12u);
    canvas.moveTo(0, 1);
    canvas.lineTo(4, 1);
    EXPECT_EQ(pixelsOf(canvas, Rgb{0, 0, 0}), (PixelSet{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
}

struct KnownLine {
    const char* name;
    std::int32_t x0, y0, x1, y1;
    PixelSet pixels;
};

void PrintTo(const KnownLine& line, std::ostream* os) {
    *os << line.name;
}

class KnownLines : public testing::TestWithParam<KnownLine> {};

TEST_P(KnownLines, SetStartAndBetweenButNotEnd) {
    const KnownLine& line = GetParam();
    EXPECT_EQ(drawnLine(line.x0, line.y0, line.x1, line.y1, 8, 6), line.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    RasterCanvas, KnownLines,
    testing::Values(KnownLine{"Rightward", 1, 2, 5, 2, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
                    KnownLine{"Leftward", 5, 2, 1, 2, {{5, 2}, {4, 2}, {3, 2}, {2, 2}}},
                    KnownLine{"Upward", 3, 5, 3, 1, {{3, 5}, {3, 4}, {3, 3}, {3, 2}}},
                    KnownLine{"Diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
                    KnownLine{"OneStep", 2, 2, 3, 2, {{2, 2}}},
                    KnownLine{"ToCurrentPosition", 4, 4, 4, 4, {}},
                    // A half goes away from the start: the middle pixel of a 2:1 slope
                    // steps already.
                    KnownLine{"HalfSlope", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
                    KnownLine{"ClippedLeft", -5, 1, 3, 1, {{0, 1}, {1, 1}, {2, 1}}},
                    KnownLine{"ClippedRight", 5, 0, 12, 0, {{5, 0}, {6, 0}, {7, 0}}},
                    KnownLine{"EndOnlyInside", -3, 3, 0, 3, {}},
                    KnownLine{"PassesAbove", -2, -1, 10, -1, {}},
                    KnownLine{"CornerToCorner",
                              -1,
                              -1,
                              9,
                              7,
                              {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 5}}}),
    [](const testing::TestParamInfo<KnownLine>& info) { return std::string(info.param.name); });

TEST(RasterCanvas, LineToMovesThePenPosition) {
    RasterCanvas canvas(8, 6);
    canvas.setPenColor(ink);
    canvas.moveTo(1, 1);
    canvas.lineTo(4, 1);
    canvas.lineTo(4, 4);
    EXPECT_EQ(pixelsOf(canvas, ink), (PixelSet{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}}));
}

// Every line between points in and around a small field, including ones
// that start or end outside it, sets exactly the pixels of the full walk.
TEST(RasterCanvas, ClippedLinesMatchTheFullWalk) {
    constexpr int width = 7, height = 5;
    for (int x0 = -3; x0 <= width + 2; ++x0) {
        for (int y0 = -3; y0 <= height + 2; ++y0) {
            for (int x1 = -3; x1 <= width + 2; ++x1) {
                for (int y1 = -3; y1 <= height + 2; ++y1) {
                    ASSERT_EQ(drawnLine(x0, y0, x1, y1, width, height),
                              walkedLine(x0, y0, x1, y1, width, height))
                        << "(" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1 << ")";
                }
            }
        }
    }
}

TEST(RasterCanvas, LongLinesMatchTheFullWalk) {
    std::mt19937 random(20240531);
    std::uniform_int_distribution<std::int32_t> far(-30000, 30000);
    std::uniform_int_distribution<std::int32_t> near(-40, 60);
    for (int i = 0; i < 300; ++i) {
        // One end near the field so that many of the lines cross it.
        const std::int32_t x0 = far(random), y0 = far(random);
        const std::int32_t x1 = near(random), y1 = near(random);
        ASSERT_EQ(drawnLine(x0, y0, x1, y1, 32, 24), walkedLine(x0, y0, x1, y1, 32, 24));
        ASSERT_EQ(drawnLine(x1, y1, x0, y0, 32, 24), walkedLine(x1, y1, x0, y0, 32, 24));
    }
}

// Lines across the whole 32-bit range: only the pixels inside the field are
// visited, and the slope is followed exactly. Along this line the wanted
// offset at column k lies a few 10^-10 from a half, beyond what a double
// holds at 2^31.
TEST(RasterCanvas, ExtremeCoordinatesAreExact) {
    const PixelSet pixels = drawnLine(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX - 1, 12, 10);
    PixelSet expected;
    for (int k = 1; k <= 10; ++k) {
        expected.insert({k, k - 1});
    }
    EXPECT_EQ(pixels, expected);

    EXPECT_EQ(drawnLine(-2000000000, 3, 2000000000, 3, 5, 5),
              (PixelSet{{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}}));
    EXPECT_EQ(drawnLine(2, INT32_MAX, 2, INT32_MIN, 5, 4),
              (PixelSet{{2, 0}, {2, 1}, {2, 2}, {2, 3}}));
    EXPECT_EQ(drawnLine(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MIN, 5, 4), PixelSet{});
}

TEST(RasterCanvas, RectangleFillsWithBrushAndFramesWithPen) {
    RasterCanvas canvas(7, 6);
    canvas.setBrushColor(fill);
    canvas.setPenColor(ink);
    canvas.rectangle(1, 1, 5, 5);
    EXPECT_EQ(pixelsOf(canvas, fill), (PixelSet{{2, 2}, {3, 2}, {2, 3}, {3, 3}}));
    EXPECT_EQ(pixelsOf(canvas, ink), (PixelSet{{1, 1},
                                               {2, 1},
                                               {3, 1},
                                               {4, 1},
                                               {1, 2},
                                               {4, 2},
                                               {1, 3},
                                               {4, 3},
                                               {1, 4},
                                               {2, 4},
                                               {3, 4},
                                               {4, 4}}));
    EXPECT_EQ(pixelsOf(canvas, white).size(), 7u * 6u - 16u);
}

TEST(RasterCanvas, RectangleIsClippedHoweverFarItReaches) {
    RasterCanvas canvas(6, 4);
    canvas.setBrushColor(fill);
    canvas.setPenColor(ink);
    canvas.rectangle(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    EXPECT_EQ(pixelsOf(canvas, fill).size(), 24u);

    // Only the right column and the bottom row of the frame fall inside.
    canvas.rectangle(-1000000000, -1000000000, 3, 2);
    EXPECT_EQ(pixelsOf(canvas, ink), (PixelSet{{2, 0}, {0, 1}, {1, 1}, {2, 1}}));
}

TEST(RasterCanvas, KeepsPixelsAndPenBetweenDrawings) {
    RasterCanvas canvas(5, 5);
    canvas.setPenColor(ink);
    canvas.moveTo(0, 0);
    canvas.lineTo(5, 0);
    canvas.setBrushColor(fill);
    canvas.rectangle(0, 2, 5, 5);
    // The earlier line stays; the rectangle's frame uses the pen set before.
    EXPECT_EQ(canvas.pixel(3, 0), ink);
    EXPECT_EQ(canvas.pixel(0, 2), ink);
    EXPECT_EQ(canvas.pixel(2, 3), fill);
    EXPECT_EQ(canvas.pixel(2, 1), white);
}

// The raw rows hold what pixel() reads, as 0xFFRRGGBB, for a screen image
// to show them in place.
TEST(RasterCanvas, RawRowsHoldThePixelsAsOpaqueRgb) {
    RasterCanvas canvas(7, 5);
    canvas.setBrushColor({0x12, 0x34, 0x56});
    canvas.setPenColor({0xFE, 0x01, 0x80});
    canvas.rectangle(1, 1, 6, 4);
    canvas.setPenColor({0x00, 0xFF, 0x07});
    canvas.moveTo(0, 4);
    canvas.lineTo(7, 0);
    ASSERT_EQ(canvas.stride(), 7);
    const std::uint32_t* data = canvas.data();
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const Rgb p = canvas.pixel(x, y);
            EXPECT_EQ(data[y * canvas.stride() + x],
                      0xFF000000u | std::uint32_t{p.r} << 16 | std::uint32_t{p.g} << 8 | p.b)
                << "(" << x << ", " << y << ")";
        }
    }
    EXPECT_EQ(data[2 * 7 + 2], 0xFF123456u);
    EXPECT_EQ(data[1 * 7 + 1], 0xFFFE0180u);
    EXPECT_EQ(data[4 * 7 + 0], 0xFF00FF07u);
    EXPECT_EQ(data[4 * 7 + 6], 0xFFFFFFFFu);
}

} // namespace
} // namespace kelvane
