// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/screenfit.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>

namespace kelvane {

namespace {

using namespace std::chrono_literals;

constexpr auto pollInterval = 50ms;
// How long after the window is shown its frame is looked for without an event.
constexpr auto pollTime = 10s;
// A window manager that answers every request with the old place would
// otherwise be asked for ever.
constexpr int maxRequests = 10;

// The frame the window manager drew around `window`, in the window's
// coordinates. While it builds the frame, the frame may be smaller than the
// window it is to hold: then it is not known yet.
std::optional<QMargins> frameMargins(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    const QMargins margins = handle != nullptr ? handle->frameMargins() : QMargins();
    if (margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0) {
        return std::nullopt;
    }
    return margins;
}

QSize thickness(const QMargins& margins) {
    return {margins.left() + margins.right(), margins.top() + margins.bottom()};
}

// The area a frame must lie in. Where the toolkit scales, it rounds the
// frame's thickness and the window's place to whole scaled pixels, each by
// up to half of one: a pixel's margin keeps the true frame on the screen.
QRect availableArea(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) {
        return {};
    }
    const int margin = window.devicePixelRatioF() == 1.0 ? 0 : 1;
    return screen->availableGeometry().adjusted(margin, margin, -margin, -margin);
}

} // namespace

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

ScreenFit::ScreenFit(QWidget* window, const WindowDesign& design)
    : QObject(window), window_(window), design_(design) {
    window->installEventFilter(this);
    poll_.setInterval(pollInterval);
    connect(&poll_, &QTimer::timeout, this, [this] {
        if (sinceShown_.hasExpired(std::chrono::milliseconds(pollTime).count())) {
            poll_.stop();
        }
        place();
    });
    // Created where it fits, so that the window manager first maps it there;
    // moved by its frame's corner, which is where the window manager puts it.
    window->move(design.position);
    fitOnto(*window, availableArea(*window));
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_ || userPlaced_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::Show:
        if (!sinceShown_.isValid()) {
            sinceShown_.start();
            poll_.start();
        }
        place();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        geometryChanged();
        break;
    default:
        break;
    }
    return false;
}

void ScreenFit::geometryChanged() {
    const QRect geometry = window_->geometry();
    const QWindow* handle = window_->windowHandle();
    // The user can move only a window on the screen, and does not land
    // exactly where the window was before; and a frame of another thickness
    // is the window manager's doing.
    if (!requesting_ && handle != nullptr && handle->isExposed() && !seen(geometry) &&
        placedWith_.has_value() && frameMargins(*window_) == placedWith_) {
        stop();
        return;
    }
    seen_.push_back(geometry);
    if (!requesting_ && window_->isVisible()) {
        place();
    }
}

void ScreenFit::place() {
    const std::optional<QMargins> margins = frameMargins(*window_);
    const QRect available = availableArea(*window_);
    if (userPlaced_ || !margins.has_value() || available.isEmpty()) {
        return;
    }
    placedWith_ = margins;
    QSize outer = window_->size() + thickness(*margins);
    if (!margins->isNull()) {
        outer = (design_.outerSize - thickness(*margins)).expandedTo(design_.minimumClientSize) +
                thickness(*margins);
    }
    const QRect target = fittedFrame(QRect(design_.position, outer), available);
    if (window_->geometry().marginsAdded(*margins) == target || requests_ >= maxRequests) {
        return;
    }
    ++requests_;
    requesting_ = true;
    // The client's own rectangle: the toolkit's idea of the frame may be
    // older than the one just read.
    window_->setGeometry(target.marginsRemoved(*margins));
    requesting_ = false;
    seen_.push_back(window_->geometry());
}

void ScreenFit::stop() {
    userPlaced_ = true;
    poll_.stop();
    seen_.clear();
}

bool ScreenFit::seen(const QRect& geometry) const {
    return std::find(seen_.begin(), seen_.end(), geometry) != seen_.end();
}

} // namespace kelvane
