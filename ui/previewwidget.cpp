// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/previewwidget.h"

#include "preview/planform.h"

#include <QPaintEvent>
#include <QPainter>

namespace kelvane {

namespace {

// The raster's own memory seen as an image, without copying it. Read-only:
// the image must not outlive the raster.
QImage imageOver(const RasterCanvas& canvas) {
    return QImage(reinterpret_cast<const uchar*>(canvas.data()), canvas.width(), canvas.height(),
                  static_cast<qsizetype>(canvas.stride()) *
                      static_cast<qsizetype>(sizeof(std::uint32_t)),
                  QImage::Format_RGB32);
}

} // namespace

PreviewWidget::PreviewWidget(QWidget* parent) : QWidget(parent) {
    setFixedSize(previewWidth, previewHeight);
}

PreviewWidget::~PreviewWidget() = default;

RasterCanvas& PreviewWidget::canvas() {
    if (!canvas_) {
        canvas_ = std::make_unique<RasterCanvas>(previewWidth, previewHeight);
    }
    showRaster(canvas_.get());
    return *canvas_;
}

void PreviewWidget::present(const RasterCanvas& raster) {
    showRaster(&raster);
    update();
}

void PreviewWidget::showRaster(const RasterCanvas* raster) {
    shown_ = raster;
    // From now on every pixel of the control is painted by the raster, so
    // what lies beneath need not be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QImage PreviewWidget::image() const {
    return shown_ ? toImage(*shown_) : QImage();
}

void PreviewWidget::rasterChanged() {
    update();
}

void PreviewWidget::paintEvent(QPaintEvent* event) {
    if (!shown_) {
        return;
    }
    QPainter painter(this);
    // Under a scaled display the pixels grow as blocks instead of blurring.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect exposed = event->rect() & QRect(0, 0, shown_->width(), shown_->height());
    painter.drawImage(exposed.topLeft(), imageOver(*shown_), exposed);
}

QImage toImage(const RasterCanvas& canvas) {
    return imageOver(canvas).copy();
}

} // namespace kelvane
