// SPDX-License-Identifier: GPL-3.0-or-later
// The latency of one keystroke into Bot_B of the real window: from the key
// event until every label and the preview are painted again. For comparison
// only, the same keystroke into a bare line edit with no handler. Both sides
// type a digit and a Backspace in turn (the text stays a valid number), and
// both get the same event processing; the paint count shows that the
// keystroke's painting happened inside the measured time.
#include "ui/tform1.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

// Counts the paint events the application delivers.
class PaintCounter : public QObject {
public:
    long paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

PaintCounter* paintCounter = nullptr;
TForm1* realWindow = nullptr;
QWidget* bareWindow = nullptr;
QLineEdit* bareEdit = nullptr;

// Press and release, then whatever the keystroke left to do, painting included.
void keystroke(QLineEdit* edit, bool digit) {
    const int key = digit ? Qt::Key_5 : Qt::Key_Backspace;
    const QString text = digit ? QStringLiteral("5") : QString();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &release);
    QApplication::processEvents();
}

// The field has the focus, the cursor at the end of its text, nothing selected.
void prepare(QWidget* window, QLineEdit* edit) {
    window->activateWindow();
    edit->setFocus();
    edit->deselect();
    edit->end(false);
    QApplication::processEvents();
}

void typeInto(benchmark::State& state, QWidget* window, QLineEdit* edit) {
    prepare(window, edit);
    const QString before = edit->text();
    const long paintsBefore = paintCounter->paints;
    bool digit = true;
    for (auto _ : state) {
        keystroke(edit, digit);
        digit = !digit;
    }
    if (!digit) {
        keystroke(edit, false);
    }
    if (edit->text() != before) {
        state.SkipWithError("the field's text did not come back");
    }
    state.counters["paints"] =
        benchmark::Counter(static_cast<double>(paintCounter->paints - paintsBefore),
                           benchmark::Counter::kAvgIterations);
}

void realWindowBotB(benchmark::State& state) {
    // A typed digit must reach the results, or this measures nothing.
    prepare(realWindow, realWindow->Bot_B);
    const QString area = realWindow->Lab_St->text();
    keystroke(realWindow->Bot_B, true);
    const bool recalculated = realWindow->Lab_St->text() != area;
    keystroke(realWindow->Bot_B, false);
    if (!recalculated || realWindow->Lab_St->text() != area) {
        state.SkipWithError("a keystroke into Bot_B did not recalculate");
        return;
    }
    typeInto(state, realWindow, realWindow->Bot_B);
}
BENCHMARK(realWindowBotB)->Unit(benchmark::kMicrosecond);

void bareLineEdit(benchmark::State& state) {
    typeInto(state, bareWindow, bareEdit);
}
BENCHMARK(bareLineEdit)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // As the program does.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    QApplication::setFont(kelvane::windowFont());
    benchmark::Initialize(&argc, argv);

    PaintCounter counter;
    paintCounter = &counter;
    app.installEventFilter(&counter);

    const auto form = std::make_unique<TForm1>();
    Form1 = realWindow = form.get();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) {
        return 1;
    }

    // The bare side: a window holding one line edit of Bot_B's size and text.
    const auto bare = std::make_unique<QWidget>();
    bareWindow = bare.get();
    bareEdit = new QLineEdit(form->Bot_B->text(), bare.get());
    bareEdit->setGeometry(form->Bot_B->geometry());
    bare->resize(form->size());
    bare->move(form->pos());
    bare->show();
    if (!QTest::qWaitForWindowExposed(bare.get())) {
        return 1;
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
