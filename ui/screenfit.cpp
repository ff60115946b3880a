#include "ui/screenfit.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace kelvane {

QRect fittedFrame(const QRect& frame, const QRect& available) {
    const QSize size = frame.size().boundedTo(available.size());
    const int left =
        std::clamp(frame.left(), available.left(), available.right() + 1 - size.width());
    const int top =
        std::clamp(frame.top(), available.top(), available.bottom() + 1 - size.height());
    return {QPoint(left, top), size};
}

void fitOnto(QWidget& window, const QRect& available) {
    const QRect frame = window.frameGeometry();
    const QRect fitted = fittedFrame(frame, available);
    if (fitted == frame) {
        return;
    }
    window.resize(window.size() - (frame.size() - fitted.size()));
    window.move(fitted.topLeft());
}

ScreenFit::ScreenFit(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) {
        return false;
    }
    if (event->type() == QEvent::Show && !shown_) {
        shown_ = true;
        fit();
    } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !framed_ &&
               window_->frameGeometry().size() != window_->size()) {
        framed_ = true;
        // After whatever else places the framed window for this event.
        QTimer::singleShot(0, this, &ScreenFit::fit);
    }
    return false;
}

void ScreenFit::fit() {
    if (const QScreen* screen = window_->screen()) {
        fitOnto(*window_, screen->availableGeometry());
    }
}

} // namespace kelvane
