// SPDX-License-Identifier: GPL-3.0-or-later
// The PNG checksums against the published check values, and the encoder's
// files read back by an independent reader. This file builds twice: with
// zlib, as the desktop programs encode, and with stored blocks, as the
// browser edition's build does.
#include "graphics/png.h"
#include "tests/app/pngreader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PngChecksums, PublishedCheckValues) {
    EXPECT_EQ(kelvane::crc32(""), 0x00000000u);
    EXPECT_EQ(kelvane::crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(kelvane::crc32("IEND"), 0xAE426082u); // the trailer of every PNG
    EXPECT_EQ(kelvane::adler32(""), 0x00000001u);
    EXPECT_EQ(kelvane::adler32("Wikipedia"), 0x11E60398u);
    // Sums past the modulus: a megabyte of 0xFF.
    EXPECT_EQ(kelvane::adler32(std::string(1 << 20, '\xFF')), 0x8E88EF11u);
}

// A raster with every channel varying, so a swapped channel, a shifted row
// or a lost column shows.
kelvane::RasterCanvas pattern(int width, int height) {
    kelvane::RasterCanvas canvas(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            canvas.setPenColor({static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 5),
                                static_cast<std::uint8_t>((x ^ y) * 3)});
            canvas.moveTo(x, y);
            canvas.lineTo(x + 1, y);
        }
    }
    return canvas;
}

class PngEncoder : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(PngEncoder, EveryPixelReadsBack) {
    const auto [width, height] = GetParam();
    const kelvane::RasterCanvas canvas = pattern(width, height);
    const kelvane::testing::DecodedPng png = kelvane::testing::readPng(kelvane::encodePng(canvas));
    ASSERT_EQ(png.error, "");
    ASSERT_EQ(png.width, width);
    ASSERT_EQ(png.height, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const kelvane::Rgb p = canvas.pixel(x, y);
            ASSERT_EQ(png.pixel(x, y), 0xFF000000u | p.r << 16 | p.g << 8 | p.b)
                << "(" << x << ", " << y << ")";
        }
    }
}

// One pixel; the preview's size; image data of more than two stored blocks.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PngEncoder, ::testing::Values(std::pair{1, 1}, std::pair{272, 192}, std::pair{400, 300}),
    [](const auto& info) {
        return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
    });

#ifdef KELVANE_PNG_ZLIB
// Deflated, a blank preview is a few hundred bytes where stored blocks take
// 157 KB.
TEST(PngDeflate, ABlankPreviewIsSmall) {
    EXPECT_LT(kelvane::encodePng(kelvane::RasterCanvas(272, 192)).size(), 1000u);
}
#else
// Reads the stored blocks' headers of the image data: every block but the
// last holds the 65535 bytes a stored block may hold, and they add up.
TEST(PngStored, ImageDataInFullStoredBlocks) {
    const kelvane::RasterCanvas canvas(272, 192);
    const std::string png = kelvane::encodePng(canvas);
    const std::size_t idat = png.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    std::size_t at = idat + 4 + 2; // behind the zlib header
    std::size_t total = 0;
    std::vector<unsigned> sizes;
    for (bool last = false; !last;) {
        last = png[at] & 1;
        const unsigned len =
            static_cast<unsigned char>(png[at + 1]) | static_cast<unsigned char>(png[at + 2]) << 8;
        sizes.push_back(len);
        total += len;
        at += 5 + len;
    }
    const std::size_t rows = 192 * (1 + 3 * 272);
    EXPECT_EQ(total, rows);
    EXPECT_EQ(sizes,
              (std::vector<unsigned>{65535, 65535, static_cast<unsigned>(rows - 2 * 65535)}));
    EXPECT_EQ(png.substr(png.size() - 12), std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12));
}
#endif

} // namespace
