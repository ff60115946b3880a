// Keeps a top-level window wholly on its screen's available area.
#pragma once

#include <QObject>
#include <QRect>

class QWidget;

namespace kelvane {

// Where a window's outer rectangle `frame` goes so that it lies wholly on
// `available`: where it fits, it stays; otherwise it moves the least it
// must, and where it is larger it takes the available size.
QRect fittedFrame(const QRect& frame, const QRect& available);

// Moves and sizes `window` so that its outer rectangle is fittedFrame of it.
void fitOnto(QWidget& window, const QRect& available);

// Fits the window onto its screen when it is first shown and again once the
// window manager has framed and placed it; later moves by the user stay.
class ScreenFit : public QObject {
public:
    explicit ScreenFit(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit();

    QWidget* window_;
    bool shown_ = false;
    bool framed_ = false;
};

} // namespace kelvane
