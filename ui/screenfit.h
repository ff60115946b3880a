// SPDX-License-Identifier: GPL-3.0-or-later
// Puts a top-level window at its designed place and size, wholly on its
// screen's available area, and keeps it there while the window manager frames
// and places it.
#pragma once

#include <QElapsedTimer>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>

#include <optional>
#include <vector>

class QWidget;

namespace kelvane {

// Where a window's outer rectangle `frame` goes so that it lies wholly on
// `available`: where it fits, it stays; otherwise it moves the least it
// must, and where it is larger it takes the available size.
QRect fittedFrame(const QRect& frame, const QRect& available);

// Moves and sizes `window` so that its outer rectangle is fittedFrame of it.
void fitOnto(QWidget& window, const QRect& available);

// A window's designed outer rectangle, and the least client area it needs
// where the window manager's frame is thick.
struct WindowDesign {
    QPoint position;
    QSize outerSize;
    QSize minimumClientSize;
};

// Watches `window` (and lives as long as it does). Until the user first moves
// or resizes it, every placement by the window manager (framing, a late
// answer to an earlier request, a frame thickness learnt late) is followed by
// a request for the designed frame, fitted onto the screen. Before a frame is
// known the window keeps its own size. The user's moves and sizes are the
// user's: after the first one the window is left alone.
class ScreenFit : public QObject {
public:
    ScreenFit(QWidget* window, const WindowDesign& design);

    // Whether the user has moved or sized the window, which ended the placing.
    bool userPlaced() const { return userPlaced_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void geometryChanged();
    void place();
    void stop();
    bool seen(const QRect& geometry) const;

    QWidget* window_;
    WindowDesign design_;
    // The client rectangles this window had or asked for while being placed:
    // the window manager's late reports repeat them, the user's moves do not.
    std::vector<QRect> seen_;
    // The frame thickness the last placement reckoned with.
    std::optional<QMargins> placedWith_;
    bool requesting_ = false;
    bool userPlaced_ = false;
    int requests_ = 0;
    // A window manager tells no widget when it has drawn the frame; until it
    // has, the frame is looked for now and then.
    QTimer poll_;
    QElapsedTimer sinceShown_;
};

} // namespace kelvane
