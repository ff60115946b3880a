// SPDX-License-Identifier: GPL-3.0-or-later
// The program's fixed pictures (the schematic, the icon, the two tool-button
// pictures), each described once as a list of pixel-grid drawing steps. The
// desktop window paints the steps with its painter; pictureSvg writes the
// same steps as SVG for the browser edition and the installed scalable icon.
#pragma once

#include "graphics/canvas.h"

#include <optional>
#include <string>
#include <vector>

namespace kelvane {

// Pixel coordinates: x to the right, y downwards, (x, y) naming the pixel
// whose top-left corner lies there.
struct PixelPoint {
    int x = 0, y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// One drawing step. Pens are one pixel wide unless `width` says otherwise;
// lines cover their end pixels (square caps) and meet in sharp corners.
struct PictureStep {
    enum class Kind {
        // A line through `points` (two or more) in `pen`, `width` pixels wide.
        Line,
        // A polygon through `points`, filled with `fill` if set, its outline
        // drawn in `pen` if set.
        Polygon,
        // The rectangle at points[0] of `size` pixels, filled with `fill`;
        // with a `pen`, its outline takes one pixel more each way.
        Rectangle,
        // Single pixels in `pen`.
        Pixels,
        // The upper half of the ellipse inside the rectangle at points[0] of
        // `size`, in `pen`.
        UpperArc,
    };
    Kind kind = Kind::Line;
    std::vector<PixelPoint> points;
    std::optional<Rgb> pen;
    std::optional<Rgb> fill;
    int width = 1;
    PixelPoint size; // Rectangle and UpperArc: width and height
};

struct Picture {
    int width = 0;
    int height = 0;
    // The ground colour; none is transparent.
    std::optional<Rgb> ground;
    std::vector<PictureStep> steps;
};

// Image1: the schematic top view (292 x 341) with a dimension arrow per input.
Picture schematicPicture();
// The program icon (32 x 32): model aircraft from above on a blue ground.
Picture programIcon();
// Tool-bar pictures (16 x 16, transparent ground).
Picture folderPicture();   // an opened yellow folder with a curved arrow
Picture diskettePicture(); // a diskette

// The picture as a standalone SVG document of its pixel size, drawn with
// crisp edges on the pixel grid.
std::string pictureSvg(const Picture& picture);

} // namespace kelvane
