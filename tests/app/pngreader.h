// SPDX-License-Identifier: GPL-3.0-or-later
// A reader for PNG files of 8-bit RGB with unfiltered rows, as the calculator
// writes them. It checks every chunk's CRC with its own bitwise arithmetic,
// independent of the writer's tables, and inflates the image data with zlib,
// which also checks the stream's Adler-32.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

namespace kelvane::testing {

// Decodes a PNG held in memory back to pixels so that tests can compare them. readStoredPng works
// in three passes: it walks the chunks and gathers the image data, unpacks the stored blocks of
// the zlib stream, then strips the filter byte from each row. Each pass begins only if the one
// before succeeded, and the first failure ends the read with its reason in `error`.
struct DecodedPng {
    std::string error; // empty when the file read cleanly
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0xFFRRGGBB, row by row

    // Row y begins at index y * width: with a width of 272, (5, 2) is index 549. at() throws for
    // an index beyond the pixels.
    std::uint32_t pixel(int x, int y) const {
        return pixels.at(static_cast<std::size_t>(y * width + x));
    }
};

inline std::uint32_t bitwiseCrc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
            // polynomial is applied only when the bit shifted out was 1.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

inline DecodedPng readPng(std::string_view file) {
    DecodedPng png;
    const auto fail = [&png](std::string why) {
        png.error = std::move(why);
        return png;
    };
    const auto u32 = [](std::string_view s, std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            v = (v << 8) | static_cast<unsigned char>(s[at + i]);
        }
        return v;
    };
    if (file.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8)) {
        return fail("no PNG signature");
    }
    std::string zlib;
    bool ended = false;
    for (std::size_t at = 8; !ended;) {
        if (at + 12 > file.size()) {
            return fail("file ends inside a chunk");
        }
        const std::uint32_t length = u32(file, at);
        if (at + 12 + length > file.size()) {
            return fail("chunk longer than the file");
        }
        const std::string_view typed = file.substr(at + 4, 4 + length);
        if (bitwiseCrc32(typed) != u32(file, at + 8 + length)) {
            return fail("bad CRC in " + std::string(typed.substr(0, 4)));
        }
        const std::string_view type = typed.substr(0, 4), data = typed.substr(4);
        if (type == "IHDR") {
            png.width = static_cast<int>(u32(data, 0));
            png.height = static_cast<int>(u32(data, 4));
            if (data.substr(8) != std::string_view("\x08\x02\x00\x00\x00", 5)) {
                return fail("not 8-bit RGB without interlace");
            }
        } else if (type == "IDAT") {
            zlib += data;
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + length;
        if (ended && at != file.size()) {
            return fail("bytes behind IEND");
        }
    }

    const auto rowBytes = static_cast<std::size_t>(1 + 3 * png.width);
    // One byte more than the rows need, so a stream that holds more shows.
    std::string raw(rowBytes * static_cast<std::size_t>(png.height) + 1, '\0');
    uLongf rawSize = raw.size();
    const int status = uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize,
                                  reinterpret_cast<const Bytef*>(zlib.data()), zlib.size());
    if (status != Z_OK || rawSize != raw.size() - 1) {
        return fail("image data does not inflate to the rows' size (zlib status " +
                    std::to_string(status) + ", " + std::to_string(rawSize) + " bytes)");
    }
    for (int y = 0; y < png.height; ++y) {
        const std::string_view row = std::string_view(raw).substr(y * rowBytes, rowBytes);
        if (row[0] != 0) {
            return fail("a filtered row");
        }
        for (int x = 0; x < png.width; ++x) {
            const auto c = [&](int i) {
                return static_cast<std::uint32_t>(static_cast<unsigned char>(row[1 + 3 * x + i]));
            };
            png.pixels.push_back(0xFF000000u | c(0) << 16 | c(1) << 8 | c(2));
        }
    }
    return png;
}

} // namespace kelvane::testing
