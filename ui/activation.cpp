// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/activation.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace kelvane {

ActivationTracker::ActivationTracker(QWidget* mainWindow, QWidget* aboutWindow, QObject* parent)
    : QObject(parent), mainWindow_(mainWindow), aboutWindow_(aboutWindow) {
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
            &ActivationTracker::focusWindowChanged);
}

void ActivationTracker::focusWindowChanged(QWindow* window) {
    // Focus lost to another program or taken by a dialog or the error box:
    // neither is one of our windows, so the last one stays as it was.
    if (window == nullptr) {
        return;
    }
    if (window == mainWindow_->windowHandle()) {
        const bool fromAbout = lastOwnWindow_ == aboutWindow_;
        lastOwnWindow_ = mainWindow_;
        // The very first focus needs no event: the main window starts itself
        // when it is first shown.
        if (fromAbout) {
            emit mainWindowActivated();
        }
    } else if (window == aboutWindow_->windowHandle()) {
        lastOwnWindow_ = aboutWindow_;
    }
}

} // namespace kelvane
