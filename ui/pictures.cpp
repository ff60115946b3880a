#include "ui/pictures.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cstdlib>

namespace kelvane {
namespace {

// The 16 colours of the pictures.
const QColor black(0, 0, 0);
const QColor maroon(128, 0, 0);
const QColor olive(128, 128, 0);
const QColor navy(0, 0, 128);
const QColor grey(128, 128, 128);
const QColor silver(192, 192, 192);
const QColor red(255, 0, 0);
const QColor lime(0, 255, 0);
const QColor yellow(255, 255, 0);
const QColor blue(0, 0, 255);
const QColor aqua(0, 255, 255);
const QColor white(255, 255, 255);

// A painter that sets whole pixels only: no smoothing of lines or edges.
class PixelPainter : public QPainter {
public:
    explicit PixelPainter(QImage* image) : QPainter(image) {
        setRenderHint(QPainter::Antialiasing, false);
    }

    void line(int x1, int y1, int x2, int y2, const QColor& colour, int width = 1) {
        setPen(QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        drawLine(x1, y1, x2, y2);
    }

    void fill(const QPolygon& outline, const QColor& colour) {
        setPen(Qt::NoPen);
        setBrush(colour);
        drawPolygon(outline);
    }

    // Every second pixel of a horizontal or vertical line, from its first point.
    void dotted(int x1, int y1, int x2, int y2) {
        const int dx = (x2 > x1) - (x2 < x1);
        const int dy = (y2 > y1) - (y2 < y1);
        const int length = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
        setPen(QPen(black, 1));
        for (int i = 0; i <= length; i += 2) {
            drawPoint(x1 + i * dx, y1 + i * dy);
        }
    }

    // A dimension arrow with a head at either end, horizontal or vertical.
    void dimensionArrow(int x1, int y1, int x2, int y2) {
        line(x1, y1, x2, y2, black);
        arrowHead(x1, y1, x2 - x1, y2 - y1);
        arrowHead(x2, y2, x1 - x2, y1 - y2);
    }

private:
    // A filled head whose point is at (x, y), opening towards (dx, dy).
    void arrowHead(int x, int y, int dx, int dy) {
        const int sx = (dx > 0) - (dx < 0);
        const int sy = (dy > 0) - (dy < 0);
        constexpr int length = 5;
        constexpr int halfWidth = 2;
        QPolygon head;
        head << QPoint(x, y)
             << QPoint(x + sx * length - sy * halfWidth, y + sy * length - sx * halfWidth)
             << QPoint(x + sx * length + sy * halfWidth, y + sy * length + sx * halfWidth);
        setPen(QPen(black, 1));
        setBrush(black);
        drawPolygon(head);
    }
};

// A lifting surface's right half seen from above: its leading edge from the
// picture's left edge to the tip, the trailing edge from the tip through the
// kink to the root on the fuselage's edge.
struct SurfaceShape {
    QPoint leadingRoot, leadingKink, leadingTip;
    QPoint trailingTip, trailingKink, trailingRoot;
    QColor outline;
};

void drawSurface(PixelPainter& painter, const SurfaceShape& s) {
    const QPoint trailingEdge(0, s.trailingRoot.y());
    painter.fill(
        QPolygon({s.leadingRoot, s.leadingKink, s.trailingKink, s.trailingRoot, trailingEdge}),
        aqua);
    painter.fill(QPolygon({s.leadingKink, s.leadingTip, s.trailingTip, s.trailingKink}), yellow);
    painter.setPen(QPen(s.outline, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygon({s.leadingRoot, s.leadingTip, s.trailingTip, s.trailingKink,
                                   s.trailingRoot, trailingEdge}));
    // The panels meet at the kink.
    painter.line(s.leadingKink.x(), s.leadingKink.y(), s.trailingKink.x(), s.trailingKink.y(),
                 black);
}

// A tool-button picture's ground, through which the bar shows.
QImage toolPictureGround() {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

QImage schematicPicture() {
    QImage image(292, 341, QImage::Format_RGB32);
    image.fill(silver);
    PixelPainter p(&image);

    drawSurface(p, {{0, 60}, {144, 61}, {271, 62}, {271, 95}, {144, 131}, {19, 148}, blue});
    drawSurface(p, {{0, 246}, {85, 247}, {144, 248}, {144, 284}, {85, 298}, {19, 308}, lime});

    // Fuselage centre line.
    p.fillRect(19, 5, 10, 306, red);
    p.line(23, 5, 23, 310, black);

    // Wing: span, chords at root, kink and tip, offsets down to the root's
    // trailing edge, outer-panel span along that level.
    p.dimensionArrow(1, 36, 270, 36);
    p.dotted(270, 38, 270, 60);
    p.dimensionArrow(23, 60, 23, 148);
    p.dimensionArrow(144, 61, 144, 131);
    p.dimensionArrow(270, 62, 270, 95);
    p.dimensionArrow(144, 131, 144, 149);
    p.dimensionArrow(270, 95, 270, 149);
    p.dotted(24, 149, 142, 149);
    p.dimensionArrow(144, 149, 270, 149);
    p.line(138, 146, 125, 161, black); // to Vk

    // Gap from the wing's root trailing edge to the tailplane's leading edge.
    p.dimensionArrow(23, 149, 23, 245);

    // Tailplane, the same dimensions.
    p.dimensionArrow(1, 225, 144, 225);
    p.dotted(144, 227, 144, 246);
    p.dimensionArrow(23, 246, 23, 308);
    p.dimensionArrow(85, 247, 85, 298);
    p.dimensionArrow(144, 248, 144, 284);
    p.dimensionArrow(85, 298, 85, 309);
    p.dimensionArrow(144, 284, 144, 309);
    p.dotted(24, 309, 83, 309);
    p.dimensionArrow(85, 309, 144, 309);
    p.line(80, 310, 69, 324, black);   // to Vkh
    p.line(146, 296, 164, 296, black); // to Vah
    return image;
}

QImage programIcon() {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(blue);
    PixelPainter p(&image);
    p.line(15, 2, 15, 29, grey);
    // Wing and tailplane outlines, swept slightly towards their tips.
    p.setPen(QPen(yellow, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygon({{2, 11}, {15, 8}, {28, 11}, {28, 14}, {15, 15}, {2, 14}}));
    p.drawPolygon(QPolygon({{9, 25}, {15, 23}, {21, 25}, {21, 27}, {15, 28}, {9, 27}}));
    // The centre of gravity on the wing.
    p.line(13, 12, 17, 12, red);
    return image;
}

QImage folderPicture() {
    QImage image = toolPictureGround();
    PixelPainter p(&image);
    // The folder's back with its tab, then the opened front flap.
    p.setPen(QPen(black, 1));
    p.setBrush(olive);
    p.drawPolygon(QPolygon({{0, 4}, {1, 3}, {4, 3}, {5, 4}, {10, 4}, {10, 14}, {0, 14}}));
    p.setBrush(yellow);
    p.drawPolygon(QPolygon({{3, 8}, {15, 8}, {12, 14}, {0, 14}}));
    // The curved arrow out of the folder.
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRect(9, 1, 5, 6), 0, 180 * 16);
    p.setBrush(black);
    p.drawPolygon(QPolygon({{12, 4}, {15, 4}, {13, 6}}));
    return image;
}

QImage diskettePicture() {
    QImage image = toolPictureGround();
    PixelPainter p(&image);
    // The jacket with its cut corner, the metal shutter and the label.
    p.setPen(QPen(black, 1));
    p.setBrush(navy);
    p.drawPolygon(QPolygon({{1, 1}, {13, 1}, {14, 2}, {14, 14}, {1, 14}}));
    p.setBrush(silver);
    p.drawRect(4, 1, 7, 5);
    p.fillRect(8, 2, 2, 3, navy);
    p.setBrush(white);
    p.drawRect(3, 8, 9, 6);
    p.line(5, 10, 10, 10, maroon);
    p.line(5, 12, 10, 12, maroon);
    return image;
}

} // namespace kelvane
