// The program as app/main.cpp starts it, ending after the main window's first
// paint. Keep the two in step.
#include "bench/firstpaint.h"
#include "ui/activation.h"
#include "ui/errorbox.h"
#include "ui/tform1.h"
#include "ui/tform2.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv) {
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    QApplication::setFont(kelvane::windowFont());

    const std::unique_ptr<TForm1> mainWindow(Form1 = new TForm1);
    const std::unique_ptr<TForm2> aboutWindow(Form2 = new TForm2);
    kelvane::ActivationTracker activation(Form1, Form2);
    QObject::connect(&activation, &kelvane::ActivationTracker::mainWindowActivated, Form1,
                     [] { kelvane::guarded([] { Form1->start(Form1); }); });

    new kelvane::bench::QuitAfterFirstPaint(Form1);
    Form1->show();
    return QApplication::exec();
}
