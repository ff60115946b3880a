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
        if (!frame.isNull()) {
            fitted_ = true;
            window_->resize((outerSize_ - frame).expandedTo(minimumSize_));
            window_->move(position_);
        }
    }
    return false;
}

} // namespace kelvane
