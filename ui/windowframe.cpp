// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windowframe.h"

#include <QEvent>
#include <QWidget>

namespace kelvane {

DesignedFrame::DesignedFrame(QWidget* window, QPoint position, QSize outerSize, QSize minimumSize)
    : QObject(window), window_(window), position_(position), outerSize_(outerSize),
      minimumSize_(minimumSize) {
    window->installEventFilter(this);
}

bool DesignedFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Move && !fitted_) {
        const QSize frame = window_->frameGeometry().size() - window_->size();
        // While the window manager builds the frame it may be smaller than
        // the window it is to hold: not a frame to size the window by.
        if (!frame.isNull() && window_->frameGeometry().contains(window_->geometry())) {
            fitted_ = true;
            window_->resize((outerSize_ - frame).expandedTo(minimumSize_));
            window_->move(position_);
        }
    }
    return false;
}

} // namespace kelvane
