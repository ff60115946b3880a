// SPDX-License-Identifier: GPL-3.0-or-later
// The PNG checksums against the published check values, and the stored
// deflate blocks at their size limit.
#include "graphics/png.h"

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

// Reads the stored blocks' headers of the image data: every block but the
// last holds the 65535 bytes a stored block may hold, and they add up.
TEST(PngEncoder, ImageDataInFullStoredBlocks) {
    const kelvane::RasterCanvas canvas(272, 192);
    const std::string png = kelvane::encodePng(canvas);
    ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    ASSERT_EQ(png.substr(12, 4), "IHDR");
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
    const std::size_t rows = std::size_t{192} * (1 + 3 * 272);
    EXPECT_EQ(total, rows);
    EXPECT_EQ(sizes, (std::vector<unsigned>{65535, 65535,
                                            static_cast<unsigned>(rows - std::size_t{2} * 65535)}));
    EXPECT_EQ(png.substr(png.size() - 12), std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12));
}

} // namespace
