// Image2: the picture control that holds the planform preview's raster.
#pragma once

#include "preview/canvas.h"

#include <QImage>
#include <QWidget>

#include <memory>

namespace kelvane {

// A fixed 272 x 192 control. Its raster is created at that size on first use
// of canvas() and kept from then on; until then the control shows nothing.
// The raster is shown pixel for pixel, never smoothed.
class PreviewWidget : public QWidget {
    Q_OBJECT
public:
    explicit PreviewWidget(QWidget* parent = nullptr);
    ~PreviewWidget() override;

    // The drawing surface; the first call creates it.
    RasterCanvas& canvas();
    // The raster as an RGB32 image; a null image before the first use.
    QImage image() const;
    // Call after drawing into canvas() so the control repaints.
    void rasterChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<RasterCanvas> canvas_;
};

// A raster as an RGB32 image of its size (for showing it or writing a PNG).
QImage toImage(const RasterCanvas& canvas);

} // namespace kelvane
