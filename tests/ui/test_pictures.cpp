// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own pictures: sizes, colours at known places, and a ground
// that lets the tool bar show through.
#include "ui/pictures.h"

#include "graphics/colours.h"

#include <QColor>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

using kelvane::disketteImage;
using kelvane::folderImage;
using kelvane::programIconImage;
using kelvane::schematicImage;

using kelvane::ColourRole;

// Expected colours go through the same role table as the program's, so a changed shade there
// leaves the pixel tests passing, while a pixel painted in another role's colour fails. Whether
// the shades belong to the palette is checked separately with sixteenColours().
QRgb role(ColourRole colourRole) {
    return kelvane::qRgbOf(kelvane::colourOf(colourRole));
}

// The sixteen colours of the standard palette, whose colours the design
// uses graphics/colours.h names.
QSet<QRgb> sixteenColours() {
    QSet<QRgb> colours;
    for (int r : {0, 128, 255}) {
        for (int g : {0, 128, 255}) {
            for (int b : {0, 128, 255}) {
                const bool full = r == 255 || g == 255 || b == 255;
                const bool half = r == 128 || g == 128 || b == 128;
                // Mixing 128 and 255 in one colour is ruled out: (128, 0, 128) stays, (255, 128,
                // 0) goes. That leaves eight colours of 0 and 128 and eight of 0 and 255, with
                // black in both groups, so fifteen.
                if (!(full && half)) {
                    colours.insert(qRgb(r, g, b));
                }
            }
        }
    }
    // Light grey is the sixteenth; the steps 0, 128 and 255 cannot produce it.
    colours.insert(qRgb(192, 192, 192));
    return colours;
}

struct PixelCase {
    const char* what;
    int x, y;
    QRgb colour;
};

// Compares colours as "#rrggbb" text, so a failure reads as hex rather than as a decimal number.
// QColor drops the alpha of a QRgb, so transparency is not checked here. A mismatch does not end
// the loop, and one run reports every wrong place.
void expectPixels(const QImage& image, std::initializer_list<PixelCase> cases) {
    for (const PixelCase& c : cases) {
        EXPECT_EQ(QColor(image.pixel(c.x, c.y)).name().toStdString(),
                  QColor(c.colour).name().toStdString())
            << c.what << " at " << c.x << "," << c.y;
    }
}

TEST(SchematicPicture, HasTheSizeOfImage1AndOnlyPaletteColours) {
    const QImage image = schematicImage();
    ASSERT_EQ(image.size(), QSize(292, 341));
    const QSet<QRgb> palette = sixteenColours();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The set holds opaque values, so alpha is forced to 255 and only red, green and blue
            // decide. Blending two palette colours along a smoothed edge would usually give a
            // shade outside the set. The assertion stops at the first such pixel instead of
            // reporting thousands.
            ASSERT_TRUE(palette.contains(image.pixel(x, y) | 0xff000000u))
                << "smoothed pixel at " << x << "," << y;
        }
    }
}

TEST(SchematicPicture, ShowsWingTailplaneAndArrowsWhereTheFieldsExpectThem) {
    // Some places lie close together on purpose: on row 149 a dot at x = 60 and a gap at x = 61
    // fail if the dotted line shifts by one pixel.
    expectPixels(
        schematicImage(),
        {
            {"ground right of the wing tip", 285, 5, role(ColourRole::SchematicGround)},
            {"ground between wing and tailplane", 200, 200, role(ColourRole::SchematicGround)},
            {"fuselage bar", 20, 20, role(ColourRole::Fuselage)},
            {"fuselage bar below the tailplane", 27, 300, role(ColourRole::Fuselage)},
            {"fuselage middle line", 23, 20, role(ColourRole::Dimensions)},
            {"wing inner panel", 80, 100, role(ColourRole::InnerPanel)},
            {"wing outer panel", 220, 80, role(ColourRole::OuterPanel)},
            {"wing tip outline", 272, 80, role(ColourRole::SchematicWing)},
            {"tailplane inner panel", 50, 270, role(ColourRole::InnerPanel)},
            {"tailplane outer panel", 115, 265, role(ColourRole::OuterPanel)},
            {"tailplane tip outline", 145, 265, role(ColourRole::SchematicTailplane)},
            {"wing span arrow (B)", 100, 36, role(ColourRole::Dimensions)},
            {"wing outer-panel span arrow (Sa)", 200, 149, role(ColourRole::Dimensions)},
            {"wing tip offset arrow (Va)", 270, 120, role(ColourRole::Dimensions)},
            {"tailplane span arrow (Bh)", 100, 225, role(ColourRole::Dimensions)},
            {"tailplane outer-panel span arrow (Sah)", 115, 309, role(ColourRole::Dimensions)},
            {"gap arrow (Rh) on the centre line", 23, 200, role(ColourRole::Dimensions)},
            {"leader to Vah", 155, 296, role(ColourRole::Dimensions)},
            {"leader to Vk", 131, 154, role(ColourRole::Dimensions)},
            {"dotted root level: a dot", 60, 149, role(ColourRole::Dimensions)},
            {"dotted root level: a gap", 61, 149, role(ColourRole::SchematicGround)},
        });
}

TEST(ProgramIcon, IsAYellowOutlineOnBlueInSixteenColours) {
    const QImage icon = programIconImage();
    ASSERT_EQ(icon.size(), QSize(32, 32));
    const QSet<QRgb> palette = sixteenColours();
    QSet<QRgb> used;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            used.insert(icon.pixel(x, y) | 0xff000000u);
        }
    }
    // Given a set, contains() asks whether all of its members are present, so this is a subset
    // check.
    EXPECT_TRUE(palette.contains(used));
    // Equality works both ways: an extra colour fails, and so does one of the four that is never
    // painted.
    EXPECT_EQ(used,
              (QSet<QRgb>{role(ColourRole::IconGround), role(ColourRole::IconOutline),
                          role(ColourRole::IconFuselage), role(ColourRole::IconCentreOfGravity)}));
    expectPixels(icon, {{"ground", 0, 0, role(ColourRole::IconGround)},
                        {"ground", 31, 31, role(ColourRole::IconGround)}});
}

struct ToolPicture {
    const char* name;
    // Held as a function so that the picture is made inside the test, not while the parameters are
    // set up.
    std::function<QImage()> make;
    QPoint inside;
    QRgb insideColour;

    // GoogleTest finds this by argument lookup and shows the name instead of the object's raw
    // bytes.
    friend void PrintTo(const ToolPicture& c, std::ostream* os) { *os << c.name; }
};

class ToolButtonPicture : public ::testing::TestWithParam<ToolPicture> {};

TEST_P(ToolButtonPicture, Is16By16OnATransparentGround) {
    const QImage image = GetParam().make();
    ASSERT_EQ(image.size(), QSize(16, 16));
    ASSERT_TRUE(image.hasAlphaChannel());
    EXPECT_EQ(qAlpha(image.pixel(0, 15)), 0);
    EXPECT_EQ(qAlpha(image.pixel(15, 15)), 0);
    // Unlike expectPixels, this compares the whole QRgb, alpha included.
    EXPECT_EQ(image.pixel(GetParam().inside), GetParam().insideColour);
    // Whole pixels only: a half-covered edge would show a fringe on the bar.
    int opaque = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            EXPECT_TRUE(alpha == 0 || alpha == 255) << x << "," << y;
            opaque += alpha == 255;
        }
    }
    // Integer division gives 85, so at least 86 of the 256 pixels must be opaque; an almost empty
    // picture fails.
    EXPECT_GT(opaque, 16 * 16 / 3);
}

// The last argument turns each name into the test's suffix, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Pictures, ToolButtonPicture,
    ::testing::Values(ToolPicture{"folder", folderImage, {6, 11}, role(ColourRole::FolderFront)},
                      ToolPicture{
                          "diskette", disketteImage, {4, 9}, role(ColourRole::DisketteLabel)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
