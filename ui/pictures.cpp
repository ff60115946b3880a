// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pictures.h"

#include <QPainter>
#include <QPolygon>

namespace kelvane {
namespace {

// Paints a picture description into an image. paintPicture lays down the ground, then passes the
// steps in order to paintStep, so later steps cover earlier ones. The small helpers turn points
// and optional colours into Qt's types, a missing colour becoming no pen or no brush.
QPolygon polygonOf(const std::vector<PixelPoint>& points) {
    QPolygon polygon;
    for (const PixelPoint& p : points) {
        polygon << QPoint(p.x, p.y);
    }
    return polygon;
}

QColor colourOf(Rgb colour) {
    return QColor::fromRgb(qRgbOf(colour));
}

// A one-pixel pen, or none.
QPen thinPen(const std::optional<Rgb>& colour) {
    return colour ? QPen(colourOf(*colour), 1) : QPen(Qt::NoPen);
}

QBrush brushOf(const std::optional<Rgb>& colour) {
    return colour ? QBrush(colourOf(*colour)) : QBrush(Qt::NoBrush);
}

void paintStep(QPainter& p, const PictureStep& step) {
    using Kind = PictureStep::Kind;
    // The first point serves as the start or the top left corner. A step without points falls back
    // to (0, 0).
    const QPoint at = step.points.empty() ? QPoint() : QPoint(step.points[0].x, step.points[0].y);
    switch (step.kind) {
    case Kind::Line:
        p.setPen(step.pen ? QPen(colourOf(*step.pen), step.width, Qt::SolidLine, Qt::SquareCap,
                                 Qt::MiterJoin)
                          : QPen(Qt::NoPen));
        p.setBrush(Qt::NoBrush);
        if (step.points.size() == 2) {
            p.drawLine(at, QPoint(step.points[1].x, step.points[1].y));
        } else {
            p.drawPolyline(polygonOf(step.points));
        }
        break;
    case Kind::Polygon:
        p.setPen(thinPen(step.pen));
        p.setBrush(brushOf(step.fill));
        p.drawPolygon(polygonOf(step.points));
        break;
    case Kind::Rectangle:
        // With a one-pixel pen drawRect covers one pixel more each way than its size: 10 x 5 gives
        // 11 x 6 pixels. fillRect covers exactly 10 x 5, so the two branches are not
        // interchangeable.
        if (step.pen) {
            p.setPen(thinPen(step.pen));
            p.setBrush(brushOf(step.fill));
            p.drawRect(at.x(), at.y(), step.size.x, step.size.y);
        } else if (step.fill) {
            p.fillRect(at.x(), at.y(), step.size.x, step.size.y, colourOf(*step.fill));
        }
        break;
    case Kind::Pixels:
        p.setPen(thinPen(step.pen));
        for (const PixelPoint& point : step.points) {
            p.drawPoint(point.x, point.y);
        }
        break;
    case Kind::UpperArc:
        p.setPen(thinPen(step.pen));
        p.setBrush(Qt::NoBrush);
        // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock, so 180
        // * 16 = 2880 is the upper half.
        p.drawArc(QRect(at, QSize(step.size.x, step.size.y)), 0, 180 * 16);
        break;
    }
}

} // namespace

QImage paintPicture(const Picture& picture) {
    // ARGB32 is needed for a transparent ground, as RGB32 stores no transparency.
    QImage image(picture.width, picture.height,
                 picture.ground ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    // Through a transparent ground the tool bar shows.
    image.fill(picture.ground ? colourOf(*picture.ground) : QColor(Qt::transparent));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const PictureStep& step : picture.steps) {
        paintStep(painter, step);
    }
    return image;
}

} // namespace kelvane
