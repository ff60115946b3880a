// The program: the main window, the hidden About window and the event loop.
#include "ui/activation.h"
#include "ui/errorbox.h"
#include "ui/tform1.h"
#include "ui/tform2.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv) {
    // Whole-number scale factors keep the pictures and the preview sharp.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    QApplication::setFont(kelvane::windowFont());

    const std::unique_ptr<TForm1> mainWindow(Form1 = new TForm1);
    const std::unique_ptr<TForm2> aboutWindow(Form2 = new TForm2);
    // The first start comes with the first show; this one is for coming back
    // from the About window.
    kelvane::ActivationTracker activation(Form1, Form2);
    QObject::connect(&activation, &kelvane::ActivationTracker::mainWindowActivated, Form1,
                     [] { kelvane::guarded([] { Form1->start(Form1); }); });

    Form1->show();
    return QApplication::exec();
}
