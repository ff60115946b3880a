// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/pictures.h"

#include "graphics/colours.h"

#include <algorithm>
#include <cstdlib>

namespace kelvane {
namespace {

using Role = ColourRole;
using Kind = PictureStep::Kind;

// Collects the steps of one picture.
class Drawing {
public:
    Drawing(int width, int height, std::optional<Rgb> ground) {
        picture_.width = width;
        picture_.height = height;
        picture_.ground = ground;
    }

    Picture take() { return std::move(picture_); }

    void line(std::vector<PixelPoint> points, Rgb colour, int width = 1) {
        add({Kind::Line, std::move(points), colour, std::nullopt, width, {}});
    }

    void line(int x1, int y1, int x2, int y2, Rgb colour) { line({{x1, y1}, {x2, y2}}, colour); }

    void polygon(std::vector<PixelPoint> points, std::optional<Rgb> pen, std::optional<Rgb> fill) {
        add({Kind::Polygon, std::move(points), pen, fill, 1, {}});
    }

    void rectangle(int x, int y, int width, int height, Rgb fill,
                   std::optional<Rgb> pen = std::nullopt) {
        add({Kind::Rectangle, {{x, y}}, pen, fill, 1, {width, height}});
    }

    void upperArc(int x, int y, int width, int height, Rgb pen) {
        add({Kind::UpperArc, {{x, y}}, pen, std::nullopt, 1, {width, height}});
    }

    // Every second pixel of a horizontal or vertical line, from its first point.
    void dotted(int x1, int y1, int x2, int y2) {
        const int dx = (x2 > x1) - (x2 < x1);
        const int dy = (y2 > y1) - (y2 < y1);
        const int length = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
        std::vector<PixelPoint> dots;
        for (int i = 0; i <= length; i += 2) {
            dots.push_back({x1 + i * dx, y1 + i * dy});
        }
        add({Kind::Pixels, std::move(dots), colourOf(Role::Dimensions), std::nullopt, 1, {}});
    }

    // A dimension arrow with a head at either end, horizontal or vertical.
    void dimensionArrow(int x1, int y1, int x2, int y2) {
        line(x1, y1, x2, y2, colourOf(Role::Dimensions));
        arrowHead(x1, y1, x2 - x1, y2 - y1);
        arrowHead(x2, y2, x1 - x2, y1 - y2);
    }

private:
    void add(PictureStep step) { picture_.steps.push_back(std::move(step)); }

    // A filled head whose point is at (x, y), opening towards (dx, dy).
    void arrowHead(int x, int y, int dx, int dy) {
        const int sx = (dx > 0) - (dx < 0);
        const int sy = (dy > 0) - (dy < 0);
        constexpr int length = 5;
        constexpr int halfWidth = 2;
        polygon({{x, y},
                 {x + sx * length - sy * halfWidth, y + sy * length - sx * halfWidth},
                 {x + sx * length + sy * halfWidth, y + sy * length + sx * halfWidth}},
                colourOf(Role::Dimensions), colourOf(Role::Dimensions));
    }

    Picture picture_;
};

// A lifting surface's right half seen from above: its leading edge from the
// picture's left edge to the tip, the trailing edge from the tip through the
// kink to the root on the fuselage's edge.
struct SurfaceShape {
    PixelPoint leadingRoot, leadingKink, leadingTip;
    PixelPoint trailingTip, trailingKink, trailingRoot;
    Rgb outline;
};

void drawSurface(Drawing& d, const SurfaceShape& s) {
    const PixelPoint trailingEdge{0, s.trailingRoot.y};
    d.polygon({s.leadingRoot, s.leadingKink, s.trailingKink, s.trailingRoot, trailingEdge},
              std::nullopt, colourOf(Role::InnerPanel));
    d.polygon({s.leadingKink, s.leadingTip, s.trailingTip, s.trailingKink}, std::nullopt,
              colourOf(Role::OuterPanel));
    d.line(
        {s.leadingRoot, s.leadingTip, s.trailingTip, s.trailingKink, s.trailingRoot, trailingEdge},
        s.outline, 3);
    // The panels meet at the kink.
    d.line(s.leadingKink.x, s.leadingKink.y, s.trailingKink.x, s.trailingKink.y,
           colourOf(Role::Dimensions));
}

// Coordinates and colours as SVG writes them.
std::string number(int value) {
    return std::to_string(value);
}

// The centre of a pixel, where a pen one pixel wide runs through it.
std::string centre(int value) {
    return std::to_string(value) + ".5";
}

std::string pointList(const std::vector<PixelPoint>& points, std::string (*coordinate)(int)) {
    std::string text;
    for (const PixelPoint& p : points) {
        if (!text.empty()) {
            text += ' ';
        }
        text += coordinate(p.x) + ',' + coordinate(p.y);
    }
    return text;
}

std::string stroke(Rgb pen, int width) {
    return " fill=\"none\" stroke=\"" + hexColour(pen) + "\" stroke-width=\"" + number(width) +
           "\" stroke-linecap=\"square\" stroke-linejoin=\"miter\"";
}

std::string svgOf(const PictureStep& step) {
    const PixelPoint at = step.points.empty() ? PixelPoint{} : step.points.front();
    std::string svg;
    switch (step.kind) {
    case Kind::Line:
        if (step.pen) {
            svg += "<polyline points=\"" + pointList(step.points, centre) + "\"" +
                   stroke(*step.pen, step.width) + "/>\n";
        }
        break;
    case Kind::Polygon:
        if (step.fill) {
            svg += "<polygon points=\"" + pointList(step.points, number) + "\" fill=\"" +
                   hexColour(*step.fill) + "\"/>\n";
        }
        if (step.pen) {
            svg += "<polygon points=\"" + pointList(step.points, centre) + "\"" +
                   stroke(*step.pen, 1) + "/>\n";
        }
        break;
    case Kind::Rectangle:
        if (step.fill) {
            svg += "<rect x=\"" + number(at.x) + "\" y=\"" + number(at.y) + "\" width=\"" +
                   number(step.size.x) + "\" height=\"" + number(step.size.y) + "\" fill=\"" +
                   hexColour(*step.fill) + "\"/>\n";
        }
        if (step.pen) {
            svg += "<rect x=\"" + centre(at.x) + "\" y=\"" + centre(at.y) + "\" width=\"" +
                   number(step.size.x) + "\" height=\"" + number(step.size.y) + "\"" +
                   stroke(*step.pen, 1) + "/>\n";
        }
        break;
    case Kind::Pixels:
        if (step.pen) {
            svg += "<path d=\"";
            for (const PixelPoint& p : step.points) {
                svg += 'M' + number(p.x) + ' ' + number(p.y) + "h1v1h-1z";
            }
            svg += "\" fill=\"" + hexColour(*step.pen) + "\"/>\n";
        }
        break;
    case Kind::UpperArc:
        if (step.pen) {
            // In half pixels: the ellipse's centre and radii, its pen through
            // pixel centres.
            const int cx = 2 * at.x + step.size.x + 1;
            const int cy = 2 * at.y + step.size.y + 1;
            const auto half = [](int twice) {
                return twice % 2 == 0 ? number(twice / 2) : centre(twice / 2);
            };
            svg += "<path d=\"M" + half(cx + step.size.x) + ' ' + half(cy) + 'A' +
                   half(step.size.x) + ' ' + half(step.size.y) + " 0 0 0 " +
                   half(cx - step.size.x) + ' ' + half(cy) + "\"" + stroke(*step.pen, 1) + "/>\n";
        }
        break;
    }
    return svg;
}

} // namespace

Picture schematicPicture() {
    Drawing d(292, 341, colourOf(Role::SchematicGround));

    drawSurface(d, {{0, 60},
                    {144, 61},
                    {271, 62},
                    {271, 95},
                    {144, 131},
                    {19, 148},
                    colourOf(Role::SchematicWing)});
    drawSurface(d, {{0, 246},
                    {85, 247},
                    {144, 248},
                    {144, 284},
                    {85, 298},
                    {19, 308},
                    colourOf(Role::SchematicTailplane)});

    // Fuselage centre line.
    d.rectangle(19, 5, 10, 306, colourOf(Role::Fuselage));
    d.line(23, 5, 23, 310, colourOf(Role::Dimensions));

    // Wing: span, chords at root, kink and tip, offsets down to the root's
    // trailing edge, outer-panel span along that level.
    d.dimensionArrow(1, 36, 270, 36);
    d.dotted(270, 38, 270, 60);
    d.dimensionArrow(23, 60, 23, 148);
    d.dimensionArrow(144, 61, 144, 131);
    d.dimensionArrow(270, 62, 270, 95);
    d.dimensionArrow(144, 131, 144, 149);
    d.dimensionArrow(270, 95, 270, 149);
    d.dotted(24, 149, 142, 149);
    d.dimensionArrow(144, 149, 270, 149);
    d.line(138, 146, 125, 161, colourOf(Role::Dimensions)); // to Vk

    // Gap from the wing's root trailing edge to the tailplane's leading edge.
    d.dimensionArrow(23, 149, 23, 245);

    // Tailplane, the same dimensions.
    d.dimensionArrow(1, 225, 144, 225);
    d.dotted(144, 227, 144, 246);
    d.dimensionArrow(23, 246, 23, 308);
    d.dimensionArrow(85, 247, 85, 298);
    d.dimensionArrow(144, 248, 144, 284);
    d.dimensionArrow(85, 298, 85, 309);
    d.dimensionArrow(144, 284, 144, 309);
    d.dotted(24, 309, 83, 309);
    d.dimensionArrow(85, 309, 144, 309);
    d.line(80, 310, 69, 324, colourOf(Role::Dimensions));   // to Vkh
    d.line(146, 296, 164, 296, colourOf(Role::Dimensions)); // to Vah
    return d.take();
}

Picture programIcon() {
    Drawing d(32, 32, colourOf(Role::IconGround));
    d.line(15, 2, 15, 29, colourOf(Role::IconFuselage));
    // Wing and tailplane outlines, swept slightly towards their tips.
    d.polygon({{2, 11}, {15, 8}, {28, 11}, {28, 14}, {15, 15}, {2, 14}},
              colourOf(Role::IconOutline), std::nullopt);
    d.polygon({{9, 25}, {15, 23}, {21, 25}, {21, 27}, {15, 28}, {9, 27}},
              colourOf(Role::IconOutline), std::nullopt);
    // The centre of gravity on the wing.
    d.line(13, 12, 17, 12, colourOf(Role::IconCentreOfGravity));
    return d.take();
}

Picture folderPicture() {
    Drawing d(16, 16, std::nullopt);
    const Rgb outline = colourOf(Role::PictureOutline);
    // The folder's back with its tab, then the opened front flap.
    d.polygon({{0, 4}, {1, 3}, {4, 3}, {5, 4}, {10, 4}, {10, 14}, {0, 14}}, outline,
              colourOf(Role::FolderBack));
    d.polygon({{3, 8}, {15, 8}, {12, 14}, {0, 14}}, outline, colourOf(Role::FolderFront));
    // The curved arrow out of the folder.
    d.upperArc(9, 1, 5, 6, outline);
    d.polygon({{12, 4}, {15, 4}, {13, 6}}, outline, outline);
    return d.take();
}

Picture diskettePicture() {
    Drawing d(16, 16, std::nullopt);
    const Rgb outline = colourOf(Role::PictureOutline);
    // The jacket with its cut corner, the metal shutter and the label.
    d.polygon({{1, 1}, {13, 1}, {14, 2}, {14, 14}, {1, 14}}, outline,
              colourOf(Role::DisketteJacket));
    d.rectangle(4, 1, 7, 5, colourOf(Role::DisketteShutter), outline);
    d.rectangle(8, 2, 2, 3, colourOf(Role::DisketteJacket));
    d.rectangle(3, 8, 9, 6, colourOf(Role::DisketteLabel), outline);
    d.line(5, 10, 10, 10, colourOf(Role::DisketteLines));
    d.line(5, 12, 10, 12, colourOf(Role::DisketteLines));
    return d.take();
}

std::string pictureSvg(const Picture& picture) {
    const std::string width = number(picture.width);
    const std::string height = number(picture.height);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + ' ' + height +
                      "\" shape-rendering=\"crispEdges\">\n";
    if (picture.ground) {
        svg += "<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"" +
               hexColour(*picture.ground) + "\"/>\n";
    }
    for (const PictureStep& step : picture.steps) {
        svg += svgOf(step);
    }
    return svg + "</svg>\n";
}

} // namespace kelvane
