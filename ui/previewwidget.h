// SPDX-License-Identifier: GPL-3.0-or-later
// Image2: the picture control that holds the planform preview's raster.
#pragma once

#include "graphics/canvas.h"

#include <QImage>
#include <QWidget>

#include <memory>

namespace kelvane {

// A fixed 272 x 192 control. It shows the raster last presented, or its own,
// created at that size on first use of canvas(); until then it shows nothing.
// The raster is shown pixel for pixel, never smoothed.
class PreviewWidget : public QWidget {
    Q_OBJECT
public:
    explicit PreviewWidget(QWidget* parent = nullptr);
    ~PreviewWidget() override;

    // The drawing surface; the first call creates it.
    RasterCanvas& canvas();
    // Shows `raster` from now on, which must outlive the control or be
    // replaced; call again after drawing into it.
    void present(const RasterCanvas& raster);
    // The raster as an RGB32 image; a null image before the first use.
    QImage image() const;
    // Call after drawing into canvas() so the control repaints.
    void rasterChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showRaster(const RasterCanvas* raster);

    std::unique_ptr<RasterCanvas> canvas_;
    const RasterCanvas* shown_ = nullptr;
};

// A raster as an RGB32 image of its size (for showing it or writing a PNG).
QImage toImage(const RasterCanvas& canvas);

} // namespace kelvane
