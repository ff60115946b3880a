// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing primitives the planform preview uses, and the program's own
// raster that implements them for the 272 x 192 preview field.
#pragma once

#include <cstdint>
#include <vector>

namespace kelvane {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

class Canvas {
public:
    virtual ~Canvas() = default;
    virtual void setBrushColor(Rgb colour) = 0;
    // Fills x1 <= x < x2, y1 <= y < y2 with the brush and frames that area's
    // border pixels with the pen.
    virtual void rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) = 0;
    virtual void setPenColor(Rgb colour) = 0;
    virtual void moveTo(std::int32_t x, std::int32_t y) = 0;
    // Sets the start pixel and those between, not the end pixel.
    virtual void lineTo(std::int32_t x, std::int32_t y) = 0;
};

// A raster that keeps its pixels, pen, brush and pen position between drawings.
// The pen starts black; pixels outside the raster are ignored.
class RasterCanvas : public Canvas {
public:
    RasterCanvas(int width, int height);

    void setBrushColor(Rgb colour) override;
    void rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
    void setPenColor(Rgb colour) override;
    void moveTo(std::int32_t x, std::int32_t y) override;
    void lineTo(std::int32_t x, std::int32_t y) override;

    int width() const { return width_; }
    int height() const { return height_; }
    Rgb pixel(int x, int y) const;

    // The pixels row by row, each as 0xFFRRGGBB, so that a screen image of
    // 32-bit RGB can show them where they lie. Row y starts at
    // data() + y * stride(); the pointer stays valid as long as the raster.
    const std::uint32_t* data() const { return pixels_.data(); }
    // Pixels from one row's start to the next's.
    int stride() const { return width_; }

private:
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
    std::uint32_t pen_;
    std::uint32_t brush_;
    std::int32_t penX_ = 0;
    std::int32_t penY_ = 0;
};

} // namespace kelvane
