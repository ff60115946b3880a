#include "ui/previewwidget.h"

#include "preview/planform.h"

#include <QPainter>

namespace kelvane {

PreviewWidget::PreviewWidget(QWidget* parent) : QWidget(parent) {
    setFixedSize(previewWidth, previewHeight);
}

PreviewWidget::~PreviewWidget() = default;

RasterCanvas& PreviewWidget::canvas() {
    if (!canvas_)
        canvas_ = std::make_unique<RasterCanvas>(previewWidth, previewHeight);
    return *canvas_;
}

QImage PreviewWidget::image() const {
    return canvas_ ? toImage(*canvas_) : QImage();
}

void PreviewWidget::rasterChanged() {
    update();
}

void PreviewWidget::paintEvent(QPaintEvent*) {
    if (!canvas_)
        return;
    QPainter painter(this);
    // Under a scaled display the pixels grow as blocks instead of blurring.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(0, 0, canvas_->width(), canvas_->height()), toImage(*canvas_));
}

QImage toImage(const RasterCanvas& canvas) {
    QImage image(canvas.width(), canvas.height(), QImage::Format_RGB32);
    for (int y = 0; y < canvas.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            const Rgb p = canvas.pixel(x, y);
            line[x] = qRgb(p.r, p.g, p.b);
        }
    }
    return image;
}

} // namespace kelvane
