// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/canvas.h"

#include "calc/wideint.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace kelvane {

namespace {

constexpr std::uint32_t packed(Rgb colour) {
    return 0xFF000000u | std::uint32_t{colour.r} << 16 | std::uint32_t{colour.g} << 8 |
           std::uint32_t{colour.b};
}

// std::fill_n of 32-bit values stays a loop of single stores at -O2; copies
// of a block of four pixels become one 16-byte store each, twice as fast on
// the whole field.
void fillPixels(std::uint32_t* target, std::size_t count, std::uint32_t value) {
    const std::uint32_t block[4] = {value, value, value, value};
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        std::memcpy(target + i, block, sizeof block);
    }
    std::fill_n(target + i, count - i, value);
}

constexpr std::int64_t magnitude(std::int64_t value) {
    return value < 0 ? -value : value;
}

// The steps i of a line whose major coordinate start + step * i lies in
// 0 .. size - 1, of its `steps` (first > last where none does); no more of
// them than the raster is wide or high.
std::pair<std::int64_t, std::int64_t> visibleSteps(std::int64_t start, std::int64_t step,
                                                   std::int64_t size, std::int64_t steps) {
    std::int64_t first = 0, last = steps - 1;
    if (step > 0) {
        first = std::max(first, -start);
        last = std::min(last, size - 1 - start);
    } else {
        first = std::max(first, start - (size - 1));
        last = std::min(last, start);
    }
    return {first, last};
}

struct MinorOffset {
    std::int64_t offset;
    std::int64_t remainder;
};

// Bresenham's choice on the minor axis at step i: the nearest whole offset, a
// half going away from the start, floor((2 i d + s) / 2 s) for minor distance
// d and s steps, with the remainder of that division. The numerator reaches
// 2^67 for lines between the extremes of the 32-bit coordinate range; the
// quotient, below d + 1, fits in 64 bits.
MinorOffset minorOffsetAt(std::int64_t i, std::int64_t minorDistance, std::int64_t steps) {
    const U128 numerator =
        add(multiply(static_cast<std::uint64_t>(i), static_cast<std::uint64_t>(minorDistance) * 2),
            U128{0, static_cast<std::uint64_t>(steps)});
    std::uint64_t remainder = 0;
    const std::uint64_t offset =
        divide(numerator, static_cast<std::uint64_t>(steps) * 2, remainder);
    return {static_cast<std::int64_t>(offset), static_cast<std::int64_t>(remainder)};
}

} // namespace

RasterCanvas::RasterCanvas(int width, int height)
    : width_(width), height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
              packed({255, 255, 255})),
      pen_(packed({0, 0, 0})), brush_(packed({255, 255, 255})) {}

void RasterCanvas::setBrushColor(Rgb colour) {
    brush_ = packed(colour);
}

void RasterCanvas::setPenColor(Rgb colour) {
    pen_ = packed(colour);
}

Rgb RasterCanvas::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        throw std::out_of_range("pixel outside the raster");
    }
    const std::uint32_t value =
        pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                static_cast<std::size_t>(x)];
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value)};
}

void RasterCanvas::rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    if (x1 >= x2 || y1 >= y2) {
        return;
    }
    const std::int64_t left = x1, top = y1, right = std::int64_t{x2} - 1,
                       bottom = std::int64_t{y2} - 1;
    // Only the part inside the raster is visited, however far the corners lie.
    const std::int64_t fromX = std::max<std::int64_t>(left, 0);
    const std::int64_t toX = std::min<std::int64_t>(right, width_ - 1);
    const std::int64_t fromY = std::max<std::int64_t>(top, 0);
    const std::int64_t toY = std::min<std::int64_t>(bottom, height_ - 1);
    if (fromX > toX || fromY > toY) {
        return;
    }

    const auto rowWidth = static_cast<std::size_t>(width_);
    const auto spanX = static_cast<std::size_t>(toX - fromX + 1);
    const auto spanY = static_cast<std::size_t>(toY - fromY + 1);
    const auto at = [&](std::int64_t x, std::int64_t y) {
        return static_cast<std::size_t>(y) * rowWidth + static_cast<std::size_t>(x);
    };
    std::uint32_t* const pixels = pixels_.data();

    // Whole rows lie one after the other: the whole field is a single fill.
    if (spanX == rowWidth) {
        fillPixels(pixels + at(0, fromY), spanX * spanY, brush_);
    } else {
        for (std::int64_t y = fromY; y <= toY; ++y) {
            fillPixels(pixels + at(fromX, y), spanX, brush_);
        }
    }

    // The frame's sides that lie inside the raster.
    if (top == fromY) {
        fillPixels(pixels + at(fromX, top), spanX, pen_);
    }
    if (bottom == toY) {
        fillPixels(pixels + at(fromX, bottom), spanX, pen_);
    }
    if (left == fromX) {
        for (std::int64_t y = fromY; y <= toY; ++y) {
            pixels[at(left, y)] = pen_;
        }
    }
    if (right == toX) {
        for (std::int64_t y = fromY; y <= toY; ++y) {
            pixels[at(right, y)] = pen_;
        }
    }
}

void RasterCanvas::moveTo(std::int32_t x, std::int32_t y) {
    penX_ = x;
    penY_ = y;
}

void RasterCanvas::lineTo(std::int32_t x, std::int32_t y) {
    const std::int64_t dx = std::int64_t{x} - penX_;
    const std::int64_t dy = std::int64_t{y} - penY_;
    const bool xMajor = magnitude(dx) >= magnitude(dy);

    const std::int64_t majorStart = xMajor ? penX_ : penY_;
    const std::int64_t minorStart = xMajor ? penY_ : penX_;
    const std::int64_t majorDelta = xMajor ? dx : dy;
    const std::int64_t minorDelta = xMajor ? dy : dx;
    const std::int64_t majorSize = xMajor ? width_ : height_;
    const auto minorSize = static_cast<std::uint64_t>(xMajor ? height_ : width_);
    const std::int64_t majorStep = majorDelta < 0 ? -1 : 1;
    const std::int64_t minorStep = minorDelta < 0 ? -1 : 1;
    const std::int64_t steps = magnitude(majorDelta); // end pixel excluded
    const std::int64_t minorDistance = magnitude(minorDelta);

    penX_ = x;
    penY_ = y;

    const auto [first, last] = visibleSteps(majorStart, majorStep, majorSize, steps);
    if (first > last) {
        return;
    }

    // Found exactly for the first visible step, so a clipped line keeps the
    // pixels of the whole line, then carried on by its remainder, which stays
    // below 4 s < 2^34.
    const MinorOffset start = minorOffsetAt(first, minorDistance, steps);
    std::int64_t minor = minorStart + minorStep * start.offset;
    std::int64_t remainder = start.remainder;
    const std::int64_t remainderStep = minorDistance * 2;
    const std::int64_t remainderLimit = steps * 2;

    // The pixel's index runs modulo 2^64 while the minor coordinate lies
    // outside the raster and is exact whenever it lies inside.
    const auto rowWidth = static_cast<std::size_t>(width_);
    const std::int64_t major = majorStart + majorStep * first;
    std::size_t index =
        xMajor ? static_cast<std::size_t>(minor) * rowWidth + static_cast<std::size_t>(major)
               : static_cast<std::size_t>(major) * rowWidth + static_cast<std::size_t>(minor);
    const std::size_t majorIncrement =
        static_cast<std::size_t>(majorStep) * (xMajor ? 1 : rowWidth);
    const std::size_t minorIncrement =
        static_cast<std::size_t>(minorStep) * (xMajor ? rowWidth : 1);

    std::uint32_t* const pixels = pixels_.data();
    for (std::int64_t i = first; i <= last; ++i) {
        if (static_cast<std::uint64_t>(minor) < minorSize) {
            pixels[index] = pen_;
        }
        remainder += remainderStep;
        if (remainder >= remainderLimit) {
            remainder -= remainderLimit;
            minor += minorStep;
            index += minorIncrement;
        }
        index += majorIncrement;
    }
}

} // namespace kelvane
