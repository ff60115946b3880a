// SPDX-License-Identifier: GPL-3.0-or-later
// A window's designed place and size count the frame around it, which only
// the window manager knows, and only once it has framed the window.
#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>

class QWidget;

namespace kelvane {

// Watches `window` (and lives as long as it does): at its first move with a
// frame around it, gives it the designed outer size and puts the frame's
// corner at the designed place. Later moves and sizes are the user's.
// A window manager whose frame is so thick that the window would be smaller
// than `minimumSize` gets a larger outer size instead.
class DesignedFrame : public QObject {
public:
    DesignedFrame(QWidget* window, QPoint position, QSize outerSize, QSize minimumSize = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    QPoint position_;
    QSize outerSize_;
    QSize minimumSize_;
    bool fitted_ = false;
};

} // namespace kelvane
