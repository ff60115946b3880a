// SPDX-License-Identifier: GPL-3.0-or-later
// The preview as a PNG file: zlib deflates the image data where the build has
// zlib (KELVANE_PNG_ZLIB), elsewhere it lies in stored deflate blocks.
#pragma once

#include "graphics/canvas.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvane {

// The raster as the bytes of a PNG file: 8-bit RGB, not interlaced, every row
// unfiltered.
std::string encodePng(const RasterCanvas& canvas);

// The checksums the format asks for: CRC-32 of each chunk, Adler-32 of the
// zlib stream.
std::uint32_t crc32(std::string_view bytes);
std::uint32_t adler32(std::string_view bytes);

} // namespace kelvane
