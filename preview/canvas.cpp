#include "preview/canvas.h"

#include <algorithm>
#include <stdexcept>

namespace kelvane {

namespace {

// 2 * step * minorDistance reaches 2^65 for lines between the extremes of the
// 32-bit coordinate range.
__extension__ typedef unsigned __int128 Wide;

// Bresenham's choice on the minor axis at a step of the major axis: the
// nearest whole offset, a half going away from the start. Exact for any
// coordinates, so a clipped line keeps the pixels of the whole line.
std::int64_t minorOffset(std::int64_t step, std::int64_t minorDistance,
                         std::int64_t majorDistance) {
    const Wide twiceMajor = Wide(majorDistance) * 2;
    const Wide numerator = Wide(step) * Wide(minorDistance) * 2 + Wide(majorDistance);
    return static_cast<std::int64_t>(numerator / twiceMajor);
}

} // namespace

RasterCanvas::RasterCanvas(int width, int height)
    : width_(width), height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
              Rgb{255, 255, 255}) {}

void RasterCanvas::setBrushColor(Rgb colour) {
    brush_ = colour;
}

void RasterCanvas::setPenColor(Rgb colour) {
    pen_ = colour;
}

Rgb RasterCanvas::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw std::out_of_range("pixel outside the raster");
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
}

void RasterCanvas::plot(std::int64_t x, std::int64_t y, Rgb colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
            static_cast<std::size_t>(x)] = colour;
}

void RasterCanvas::rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    if (x1 >= x2 || y1 >= y2)
        return;
    const std::int64_t left = x1, top = y1, right = std::int64_t{x2} - 1,
                       bottom = std::int64_t{y2} - 1;
    // Only the part inside the raster is visited, however far the corners lie.
    const std::int64_t fromX = std::max<std::int64_t>(left, 0);
    const std::int64_t toX = std::min<std::int64_t>(right, width_ - 1);
    const std::int64_t fromY = std::max<std::int64_t>(top, 0);
    const std::int64_t toY = std::min<std::int64_t>(bottom, height_ - 1);
    for (std::int64_t y = fromY; y <= toY; ++y)
        for (std::int64_t x = fromX; x <= toX; ++x) {
            const bool border = x == left || x == right || y == top || y == bottom;
            plot(x, y, border ? pen_ : brush_);
        }
}

void RasterCanvas::moveTo(std::int32_t x, std::int32_t y) {
    penX_ = x;
    penY_ = y;
}

void RasterCanvas::lineTo(std::int32_t x, std::int32_t y) {
    const std::int64_t dx = std::int64_t{x} - penX_;
    const std::int64_t dy = std::int64_t{y} - penY_;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);

    const std::int64_t majorStart = xMajor ? penX_ : penY_;
    const std::int64_t minorStart = xMajor ? penY_ : penX_;
    const std::int64_t majorDelta = xMajor ? dx : dy;
    const std::int64_t minorDelta = xMajor ? dy : dx;
    const std::int64_t majorSize = xMajor ? width_ : height_;
    const std::int64_t majorStep = majorDelta < 0 ? -1 : 1;
    const std::int64_t minorStep = minorDelta < 0 ? -1 : 1;
    const std::int64_t steps = majorDelta < 0 ? -majorDelta : majorDelta; // end pixel excluded
    const std::int64_t minorDistance = minorDelta < 0 ? -minorDelta : minorDelta;

    // The steps whose major coordinate majorStart + majorStep * i lies in
    // 0 .. majorSize - 1; no more of them than the raster is wide or high.
    std::int64_t first = 0, last = steps - 1;
    if (majorStep > 0) {
        first = std::max(first, -majorStart);
        last = std::min(last, majorSize - 1 - majorStart);
    } else {
        first = std::max(first, majorStart - (majorSize - 1));
        last = std::min(last, majorStart);
    }
    for (std::int64_t i = first; i <= last; ++i) {
        const std::int64_t major = majorStart + majorStep * i;
        const std::int64_t minor = minorStart + minorStep * minorOffset(i, minorDistance, steps);
        if (xMajor)
            plot(major, minor, pen_);
        else
            plot(minor, major, pen_);
    }

    penX_ = x;
    penY_ = y;
}

} // namespace kelvane
