// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's activation rule: `start` runs when the keyboard focus
// enters the main window while another of the program's own windows (the
// About window) held it last. System dialogs, the error box and other
// programs do not count.
#pragma once

#include <QObject>

class QWidget;
class QWindow;

namespace kelvane {

class ActivationTracker : public QObject {
    Q_OBJECT
public:
    // Follows QGuiApplication::focusWindowChanged; only the two windows of
    // the program count as "the window that held the focus last".
    ActivationTracker(QWidget* mainWindow, QWidget* aboutWindow, QObject* parent = nullptr);

signals:
    void mainWindowActivated();

private:
    void focusWindowChanged(QWindow* window);

    QWidget* mainWindow_;
    QWidget* aboutWindow_;
    QWidget* lastOwnWindow_ = nullptr;
};

} // namespace kelvane
