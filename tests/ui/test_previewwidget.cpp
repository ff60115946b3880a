// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/previewwidget.h"

#include "graphics/colours.h"
#include "preview/planform.h"
#include "tests/support/startvalues.h"
#include "ui/pictures.h"

#include <QImage>

#include <gtest/gtest.h>

namespace kelvane {
namespace {

using namespace testing_values;

QRgb role(ColourRole colourRole) {
    return qRgbOf(colourOf(colourRole));
}

void drawStart(PreviewWidget& widget) {
    drawPlanform(widget.canvas(), startValues(), startCg2, startCg1);
    widget.rasterChanged();
}

// Every pixel of `shown`, read in blocks of factor x factor, has the colour
// of the raster's pixel.
void expectShowsRaster(const QImage& shown, const RasterCanvas& raster, int factor) {
    ASSERT_EQ(shown.width(), raster.width() * factor);
    ASSERT_EQ(shown.height(), raster.height() * factor);
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const Rgb p = raster.pixel(x / factor, y / factor);
            ASSERT_EQ(shown.pixel(x, y), qRgb(p.r, p.g, p.b)) << "(" << x << ", " << y << ")";
        }
    }
}

TEST(PreviewWidget, HasTheFieldsFixedSize) {
    PreviewWidget widget;
    EXPECT_EQ(widget.size(), QSize(272, 192));
    EXPECT_EQ(widget.minimumSize(), QSize(272, 192));
    EXPECT_EQ(widget.maximumSize(), QSize(272, 192));
}

TEST(PreviewWidget, HasNoRasterBeforeTheFirstDrawing) {
    PreviewWidget widget;
    EXPECT_TRUE(widget.image().isNull());
    // Painting the empty control does not create the raster.
    widget.grab();
    EXPECT_TRUE(widget.image().isNull());

    RasterCanvas& canvas = widget.canvas();
    EXPECT_FALSE(widget.image().isNull());
    EXPECT_EQ(canvas.width(), 272);
    EXPECT_EQ(canvas.height(), 192);
    EXPECT_EQ(&widget.canvas(), &canvas);
}

TEST(PreviewWidget, ImageIsTheRaster) {
    PreviewWidget widget;
    drawStart(widget);
    const QImage image = widget.image();
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    expectShowsRaster(image, widget.canvas(), 1);
    // A few pixels of the worked example: frame, centre line, wing, mark.
    // The frame takes the canvas's first pen, black.
    EXPECT_EQ(image.pixel(0, 0), qRgbOf(colours::black));
    EXPECT_EQ(image.pixel(5, 5), role(ColourRole::PreviewGround));
    EXPECT_EQ(image.pixel(136, 20), role(ColourRole::CentreLine));
    EXPECT_EQ(image.pixel(244, 80), role(ColourRole::Wing));
    EXPECT_EQ(image.pixel(162, 170), role(ColourRole::Tailplane));
}

TEST(PreviewWidget, PaintsTheRasterPixelForPixel) {
    PreviewWidget widget;
    drawStart(widget);
    expectShowsRaster(widget.grab().toImage().convertToFormat(QImage::Format_RGB32),
                      widget.canvas(), 1);
}

// A paint of part of the control puts that part of the latest raster in its
// place and leaves the rest of the target alone.
TEST(PreviewWidget, PaintsAnExposedPartInPlace) {
    PreviewWidget widget;
    drawStart(widget);
    widget.grab();
    ParameterSet p = startValues();
    p.B = 1200;
    p.Vk = 40;
    drawPlanform(widget.canvas(), p, startCg2, startCg1);
    widget.rasterChanged();

    const QRect part(100, 50, 120, 90);
    QImage target(272, 192, QImage::Format_RGB32);
    target.fill(Qt::white);
    widget.render(&target, part.topLeft(), QRegion(part));
    for (int y = 0; y < target.height(); ++y) {
        for (int x = 0; x < target.width(); ++x) {
            const Rgb r = widget.canvas().pixel(x, y);
            const QRgb expected = part.contains(x, y) ? qRgb(r.r, r.g, r.b) : qRgb(255, 255, 255);
            ASSERT_EQ(target.pixel(x, y), expected) << "(" << x << ", " << y << ")";
        }
    }
}

// On a display scaled by two each raster pixel becomes a 2 x 2 block of its
// own colour, with no blending between neighbours.
TEST(PreviewWidget, ScaledDisplayShowsSharpBlocks) {
    PreviewWidget widget;
    drawStart(widget);
    QImage target(544, 384, QImage::Format_RGB32);
    target.setDevicePixelRatio(2);
    target.fill(Qt::white);
    widget.render(&target);
    target.setDevicePixelRatio(1);
    expectShowsRaster(target, widget.canvas(), 2);
}

TEST(PreviewWidget, ImageFollowsLaterDrawings) {
    PreviewWidget widget;
    drawStart(widget);
    ParameterSet p = startValues();
    p.Bh = p.Sah = p.Lih = p.Lkh = p.Lah = p.Vkh = p.Vah = 0;
    drawPlanform(widget.canvas(), p, startCg2, startCg1);
    widget.rasterChanged();
    // The wing baseline has moved down to row 152.
    EXPECT_EQ(widget.image().pixel(10, 152), role(ColourRole::RootTrailingEdgeLine));
    EXPECT_EQ(widget.image().pixel(10, 96), role(ColourRole::PreviewGround));
}

TEST(PreviewWidget, ToImageKeepsEveryPixel) {
    RasterCanvas raster(3, 2);
    raster.setPenColor({1, 2, 3});
    raster.moveTo(0, 0);
    raster.lineTo(2, 1);
    raster.setPenColor({250, 128, 7});
    raster.moveTo(2, 0);
    raster.lineTo(2, 2);
    const QImage image = toImage(raster);
    EXPECT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(image.pixel(1, 1), qRgb(1, 2, 3));
    EXPECT_EQ(image.pixel(2, 0), qRgb(250, 128, 7));
    EXPECT_EQ(image.pixel(2, 1), qRgb(250, 128, 7));
    EXPECT_EQ(image.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(0, 1), qRgb(255, 255, 255));
}

} // namespace
} // namespace kelvane
