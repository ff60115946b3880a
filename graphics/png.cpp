// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/png.h"

#include <algorithm>
#include <array>
#include <new>

#ifdef KELVANE_PNG_ZLIB
#include <zlib.h>
#endif

namespace kelvane {

namespace {

// Turns a raster into the bytes of a PNG file held in one string. encodePng builds the header and
// the scan lines, wraps the scan lines in a zlib stream of stored blocks, and frames each part as
// a chunk with its length and CRC. The CRC table is a compile-time constant, so crc32 needs no
// set-up call.
constexpr std::array<std::uint32_t, 256> crcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        // Eight rounds, one per bit of the index, lowest bit first; the constant is the CRC-32
        // polynomial in the matching reversed bit order.
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}();

void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

void appendChunk(std::string& out, std::string_view type, std::string_view data) {
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    std::string typed(type);
    typed += data;
    out += typed;
    appendBigEndian(out, crc32(typed));
}

#ifdef KELVANE_PNG_ZLIB
// The image data deflated by zlib at its best compression: the preview's
// large areas of one colour shrink to a few hundred bytes.
std::string zlibStream(std::string_view raw) {
    uLongf size = compressBound(raw.size());
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(raw.data()), raw.size(),
                  Z_BEST_COMPRESSION) != Z_OK) {
        // With a buffer of compressBound's size only memory can run out.
        throw std::bad_alloc();
    }
    out.resize(size);
    return out;
}
#else
// A zlib stream of stored blocks, for builds without zlib (the browser
// edition's): no compression, so no library.
std::string zlibStream(std::string_view raw) {
    constexpr std::size_t maxBlock = 65535;
    std::string out = {'\x78', '\x01'}; // deflate, 32 KB window, no dictionary
    std::size_t offset = 0;
    do {
        const std::size_t size = std::min(maxBlock, raw.size() - offset);
        const bool last = offset + size == raw.size();
        out += static_cast<char>(last ? 1 : 0); // BFINAL, BTYPE 00 (stored)
        const auto len = static_cast<std::uint16_t>(size);
        const auto nlen = static_cast<std::uint16_t>(~len);
        out += static_cast<char>(len & 0xFF);
        out += static_cast<char>(len >> 8);
        out += static_cast<char>(nlen & 0xFF);
        out += static_cast<char>(nlen >> 8);
        out += raw.substr(offset, size);
        offset += size;
    } while (offset < raw.size());
    appendBigEndian(out, adler32(raw));
    return out;
}
#endif

} // namespace

std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        c = crcTable[(c ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

// Both sums stay below 65521 and so fit 16 bits each. For the single byte 'a' (97) both are 98,
// giving 0x00620062; empty input gives 1.
std::uint32_t adler32(std::string_view bytes) {
    constexpr std::uint32_t modulus = 65521;
    std::uint32_t a = 1, b = 0;
    for (const char byte : bytes) {
        a = (a + static_cast<unsigned char>(byte)) % modulus;
        b = (b + a) % modulus;
    }
    return (b << 16) | a;
}

std::string encodePng(const RasterCanvas& canvas) {
    const auto width = static_cast<std::uint32_t>(canvas.width());
    const auto height = static_cast<std::uint32_t>(canvas.height());

    std::string header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    header +=
        {'\x08', '\x02', '\x00', '\x00', '\x00'}; // 8 bits, RGB, deflate, no filter, no interlace

    std::string raw;
    raw.reserve(height * (1 + 3 * width));
    for (int y = 0; y < canvas.height(); ++y) {
        raw += '\0'; // filter type None
        for (int x = 0; x < canvas.width(); ++x) {
            const Rgb p = canvas.pixel(x, y);
            raw += static_cast<char>(p.r);
            raw += static_cast<char>(p.g);
            raw += static_cast<char>(p.b);
        }
    }

    std::string png = "\x89PNG\r\n\x1a\n";
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", zlibStream(raw));
    appendChunk(png, "IEND", {});
    return png;
}

} // namespace kelvane
