// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator's own PNG encoder against the PNG that Qt writes of the same
// raster: the decoded pixels must be the same, so the preview file shows
// exactly what it showed when Qt wrote it, in a file of a few kilobytes.
#include "app/calccli.h"
#include "graphics/canvas.h"
#include "graphics/png.h"
#include "preview/planform.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

struct Design {
    const char* name;
    std::vector<std::pair<kelvane::Parameter, std::string>> texts;
    // The encoded PNG must stay strictly below this many bytes. The designs in the suite leave the
    // limit at 2048.
    std::size_t maxBytes = 2048;
};

// GoogleTest finds this function by argument-dependent lookup when it prints a parameter; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const Design& d, std::ostream* os) {
    *os << d.name;
}

// The raster as Qt wrote it before: 32-bit RGB pixels saved as PNG.
QImage throughQtPng(const kelvane::RasterCanvas& canvas) {
    QImage image(canvas.width(), canvas.height(), QImage::Format_RGB32);
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const kelvane::Rgb p = canvas.pixel(x, y);
            image.setPixel(x, y, qRgb(p.r, p.g, p.b));
        }
    }
    // The image is written to memory and decoded again instead of being returned directly, so the
    // reference has passed through a PNG file just as the encoder's own output has.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return QImage::fromData(bytes, "PNG");
}

using P = kelvane::Parameter;

class PreviewPng : public ::testing::TestWithParam<Design> {};

TEST_P(PreviewPng, DecodesToThePixelsQtWrote) {
    kelvane::cli::Calculator calculator;
    for (const auto& [parameter, text] : GetParam().texts) {
        // A text goes into the slot that fileIndex gives its parameter; fields a design does not
        // name keep what a new Calculator holds.
        calculator.fields[kelvane::fileIndex(parameter)] = text;
    }
    calculator.recalculate();
    // The drawing below takes its two positions from the result, so a design that fails to
    // calculate must stop here.
    ASSERT_FALSE(calculator.error) << *calculator.error;
    kelvane::RasterCanvas canvas(kelvane::previewWidth, kelvane::previewHeight);
    kelvane::drawPlanform(canvas, calculator.parameters, calculator.result.cgPosition2,
                          calculator.result.cgPosition1);

    // A PNG decoder may choose its own pixel format. Both images are brought to RGB32 so that the
    // comparison sees colours and not a difference in storage.
    const QImage reference = throughQtPng(canvas).convertToFormat(QImage::Format_RGB32);
    const std::string png = kelvane::encodePng(canvas);
    const QImage own =
        QImage::fromData(QByteArray(png.data(), static_cast<qsizetype>(png.size())), "PNG")
            .convertToFormat(QImage::Format_RGB32);
    // These two checks must be fatal: the loop reads both images at the same coordinates, which is
    // valid only when both exist with equal size.
    ASSERT_FALSE(own.isNull());
    ASSERT_EQ(own.size(), reference.size());
    // Counting instead of stopping at the first difference shows in a failure whether a few pixels
    // or the whole picture went wrong.
    int differing = 0;
    for (int y = 0; y < own.height(); ++y) {
        for (int x = 0; x < own.width(); ++x) {
            differing += own.pixel(x, y) != reference.pixel(x, y);
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(own, reference);
    EXPECT_LT(png.size(), GetParam().maxBytes);
}

INSTANTIATE_TEST_SUITE_P(Designs, PreviewPng,
                         ::testing::Values(Design{"start", {}}, Design{"tailless", {{P::Bh, "0"}}},
                                           Design{"kinked",
                                                  {{P::B, "1500"},
                                                   {P::Sa, "300"},
                                                   {P::Li, "240"},
                                                   {P::Lk, "200"},
                                                   {P::La, "120"},
                                                   {P::Vk, "-20"},
                                                   {P::Va, "40"},
                                                   {P::Rh, "420"}}},
                                           Design{"beyond_the_field",
                                                  {{P::B, "4000"}, {P::Rh, "2000"}}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
