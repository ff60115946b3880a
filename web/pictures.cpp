// SPDX-License-Identifier: GPL-3.0-or-later
// The site's pictures, written at build time from the core's picture
// descriptions (the ones the desktop window paints): SVG documents, and the
// program icon as PNG files for home screens, each picture pixel scaled to a
// whole square of device pixels.
#include "graphics/pictures.h"
#include "graphics/canvas.h"
#include "graphics/png.h"

#include <emscripten.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

namespace kelvane {
namespace {

// A fixed picture as an SVG document, written once.
template <Picture (*picture)()> const char* svgOf() {
    static const std::string svg = pictureSvg(picture());
    return svg.c_str();
}

// One pixel of the canvas in the pen's colour.
void setPixel(RasterCanvas& canvas, PixelPoint p) {
    canvas.moveTo(p.x, p.y);
    canvas.lineTo(p.x + 1, p.y); // sets the start pixel, not the end
}

// A line one pixel wide through the centres of both end pixels, both set:
// one pixel per step along its longer axis, the nearest to the line, and
// both where two are as near, as the browsers draw the SVG picture.
void line(RasterCanvas& canvas, PixelPoint from, PixelPoint to) {
    const bool xMajor = std::abs(to.x - from.x) >= std::abs(to.y - from.y);
    const auto major = [xMajor](PixelPoint p) { return xMajor ? p.x : p.y; };
    const auto minor = [xMajor](PixelPoint p) { return xMajor ? p.y : p.x; };
    const auto set = [&](int a, int b) {
        setPixel(canvas, xMajor ? PixelPoint{a, b} : PixelPoint{b, a});
    };
    if (major(from) > major(to)) {
        std::swap(from, to);
    }
    const int length = major(to) - major(from);
    const int rise = std::abs(minor(to) - minor(from));
    const int sign = minor(to) < minor(from) ? -1 : 1;
    for (int step = 0; step <= length; ++step) {
        // The line is step * rise / length from minor(from): its nearest
        // whole offset, and a half exactly between two.
        const int twice = length == 0 ? 0 : 2 * step * rise;
        const int nearest = length == 0 ? 0 : (twice + length) / (2 * length);
        set(major(from) + step, minor(from) + sign * nearest);
        if (length != 0 && twice % (2 * length) == length) {
            set(major(from) + step, minor(from) + sign * (nearest - 1));
        }
    }
}

// Lines through the points (square caps of one pixel).
void polyline(RasterCanvas& canvas, const std::vector<PixelPoint>& points) {
    for (std::size_t i = 1; i < points.size(); ++i) {
        line(canvas, points[i - 1], points[i]);
    }
}

void solidRectangle(RasterCanvas& canvas, int x, int y, int width, int height, Rgb colour) {
    canvas.setPenColor(colour);
    canvas.setBrushColor(colour);
    canvas.rectangle(x, y, x + width, y + height);
}

// The picture on its own pixel grid. Only the steps a picture of one-pixel
// pens needs are drawn; any other step stops the build rather than drawing
// something the desktop does not.
RasterCanvas rasterOf(const Picture& picture) {
    RasterCanvas canvas(picture.width, picture.height);
    if (picture.ground) {
        solidRectangle(canvas, 0, 0, picture.width, picture.height, *picture.ground);
    }
    using Kind = PictureStep::Kind;
    for (const PictureStep& step : picture.steps) {
        const bool onePixelPen = step.pen && step.width == 1;
        if (step.kind == Kind::Line && onePixelPen && step.points.size() >= 2) {
            canvas.setPenColor(*step.pen);
            polyline(canvas, step.points);
        } else if (step.kind == Kind::Polygon && onePixelPen && !step.fill &&
                   !step.points.empty()) {
            std::vector<PixelPoint> closed = step.points;
            closed.push_back(step.points.front());
            canvas.setPenColor(*step.pen);
            polyline(canvas, closed);
        } else if (step.kind == Kind::Pixels && step.pen) {
            canvas.setPenColor(*step.pen);
            for (const PixelPoint& p : step.points) {
                setPixel(canvas, p);
            }
        } else {
            throw std::invalid_argument("a picture step the icon raster does not draw");
        }
    }
    return canvas;
}

// The picture scaled by `scale` in the middle of a square of `size` pixels,
// the margin in the picture's ground colour.
RasterCanvas squareIcon(const Picture& picture, int size, int scale) {
    const RasterCanvas source = rasterOf(picture);
    RasterCanvas icon(size, size);
    solidRectangle(icon, 0, 0, size, size, picture.ground.value_or(Rgb{255, 255, 255}));
    const int left = (size - picture.width * scale) / 2;
    const int top = (size - picture.height * scale) / 2;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            solidRectangle(icon, left + x * scale, top + y * scale, scale, scale,
                           source.pixel(x, y));
        }
    }
    return icon;
}

std::string pngBytes;

} // namespace
} // namespace kelvane

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* kv_schematic_svg() {
    return kelvane::svgOf<kelvane::schematicPicture>();
}
EMSCRIPTEN_KEEPALIVE const char* kv_icon_svg() {
    return kelvane::svgOf<kelvane::programIcon>();
}
EMSCRIPTEN_KEEPALIVE const char* kv_folder_svg() {
    return kelvane::svgOf<kelvane::folderPicture>();
}
EMSCRIPTEN_KEEPALIVE const char* kv_diskette_svg() {
    return kelvane::svgOf<kelvane::diskettePicture>();
}

// The program icon as a PNG file of size x size pixels, each of its pixels a
// square of scale x scale; kv_png_size tells its length.
EMSCRIPTEN_KEEPALIVE const char* kv_icon_png(int size, int scale) {
    kelvane::pngBytes =
        kelvane::encodePng(kelvane::squareIcon(kelvane::programIcon(), size, scale));
    return kelvane::pngBytes.data();
}
EMSCRIPTEN_KEEPALIVE int kv_png_size() {
    return static_cast<int>(kelvane::pngBytes.size());
}
}
