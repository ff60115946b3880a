// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures' one description: every step lies on its picture, and the SVG
// puts each step on the same pixels the window's painter covers.
#include "graphics/pictures.h"

#include "graphics/colours.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kelvane::colourOf;
using kelvane::ColourRole;
using kelvane::hexColour;
using kelvane::Picture;
using kelvane::PictureStep;
using Kind = PictureStep::Kind;

// Two colours of the table that differ, one for pens and one for fills.
constexpr kelvane::Rgb pen = colourOf(ColourRole::CentreLine);
constexpr kelvane::Rgb fill = colourOf(ColourRole::DisketteJacket);
static_assert(pen != fill);

struct NamedPicture {
    const char* name;
    Picture picture;
    int width, height;
};

TEST(Pictures, HaveTheirDesignedSizesAndEveryStepOnThePicture) {
    const NamedPicture pictures[] = {
        {"schematic", kelvane::schematicPicture(), 292, 341},
        {"icon", kelvane::programIcon(), 32, 32},
        {"folder", kelvane::folderPicture(), 16, 16},
        {"diskette", kelvane::diskettePicture(), 16, 16},
    };
    for (const NamedPicture& p : pictures) {
        EXPECT_EQ(p.picture.width, p.width) << p.name;
        EXPECT_EQ(p.picture.height, p.height) << p.name;
        ASSERT_FALSE(p.picture.steps.empty()) << p.name;
        for (const PictureStep& step : p.picture.steps) {
            ASSERT_FALSE(step.points.empty()) << p.name;
            EXPECT_TRUE(step.pen || step.fill) << p.name;
            for (const kelvane::PixelPoint& point : step.points) {
                const kelvane::PixelPoint end{point.x + step.size.x, point.y + step.size.y};
                EXPECT_TRUE(point.x >= 0 && point.y >= 0 && end.x <= p.width && end.y <= p.height)
                    << p.name << " step at " << point.x << "," << point.y;
            }
        }
    }
    // The tool-bar pictures let the bar show through; the others cover their ground.
    EXPECT_TRUE(kelvane::schematicPicture().ground.has_value());
    EXPECT_TRUE(kelvane::programIcon().ground.has_value());
    EXPECT_FALSE(kelvane::folderPicture().ground.has_value());
    EXPECT_FALSE(kelvane::diskettePicture().ground.has_value());
}

struct SvgCase {
    const char* what;
    PictureStep step;
    std::string svg;
};

// Pens run through pixel centres (+0.5) so that a pen one pixel wide covers
// exactly the pixels the window's painter sets; fills follow pixel edges.
TEST(PictureSvg, PutsEachKindOfStepOnThePixelGrid) {
    const SvgCase cases[] = {
        {"line",
         {Kind::Line, {{1, 2}, {5, 2}}, pen, {}, 1, {}},
         "<polyline points=\"1.5,2.5 5.5,2.5\""},
        {"wide polyline",
         {Kind::Line, {{0, 0}, {3, 1}, {3, 4}}, pen, {}, 3, {}},
         "<polyline points=\"0.5,0.5 3.5,1.5 3.5,4.5\" fill=\"none\" stroke=\"" + hexColour(pen) +
             "\" stroke-width=\"3\""},
        {"filled polygon",
         {Kind::Polygon, {{0, 0}, {4, 0}, {0, 3}}, {}, fill, 1, {}},
         "<polygon points=\"0,0 4,0 0,3\" fill=\"" + hexColour(fill) + "\"/>"},
        {"outlined polygon",
         {Kind::Polygon, {{0, 0}, {4, 0}, {0, 3}}, pen, {}, 1, {}},
         "<polygon points=\"0.5,0.5 4.5,0.5 0.5,3.5\""},
        {"filled rectangle",
         {Kind::Rectangle, {{8, 2}}, {}, fill, 1, {2, 3}},
         "<rect x=\"8\" y=\"2\" width=\"2\" height=\"3\" fill=\"" + hexColour(fill) + "\"/>"},
        {"framed rectangle",
         {Kind::Rectangle, {{4, 1}}, pen, fill, 1, {7, 5}},
         "<rect x=\"4.5\" y=\"1.5\" width=\"7\" height=\"5\""},
        {"pixels",
         {Kind::Pixels, {{3, 4}, {5, 4}}, pen, {}, 1, {}},
         "<path d=\"M3 4h1v1h-1zM5 4h1v1h-1z\" fill=\"" + hexColour(pen) + "\"/>"},
        {"upper arc",
         {Kind::UpperArc, {{9, 1}}, pen, {}, 1, {5, 6}},
         "<path d=\"M14.5 4.5A2.5 3 0 0 0 9.5 4.5\""},
    };
    for (const SvgCase& c : cases) {
        const std::string svg = kelvane::pictureSvg({16, 16, std::nullopt, {c.step}});
        EXPECT_NE(svg.find(c.svg), std::string::npos) << c.what << "\n" << svg;
        // Lines cover their end pixels and meet in sharp corners, as on the desktop.
        if (c.step.pen && c.step.kind != Kind::Pixels) {
            EXPECT_NE(svg.find("stroke-linecap=\"square\" stroke-linejoin=\"miter\"/>"),
                      std::string::npos)
                << c.what;
        }
    }
}

TEST(PictureSvg, IsADocumentOfThePicturesSizeOnItsGround) {
    const std::string svg = kelvane::pictureSvg(kelvane::programIcon());
    EXPECT_EQ(svg.rfind("<?xml", 0), 0U);
    EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" "
                       "viewBox=\"0 0 32 32\" shape-rendering=\"crispEdges\">"),
              std::string::npos);
    // The ground first, so that every step is drawn over it.
    EXPECT_EQ(svg.find("<rect"), svg.find("<rect width=\"32\" height=\"32\" fill=\"" +
                                          hexColour(colourOf(ColourRole::IconGround)) + "\"/>"));
    EXPECT_LT(svg.find("<rect"), svg.find("<polyline"));
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");

    const std::string transparent = kelvane::pictureSvg(kelvane::folderPicture());
    EXPECT_EQ(transparent.find("<rect width="), std::string::npos);
}

} // namespace
