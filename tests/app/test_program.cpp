// SPDX-License-Identifier: GPL-3.0-or-later
// The program's two windows built as the program entry builds them: the
// activation rule and the end of the program hold together.
#include "ui/program.h"

#include "tests/support/errorrecorder.h"
#include "tests/support/windowtexts.h"
#include "ui/errorbox.h"
#include "ui/tform1.h"
#include "ui/tform2.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

void waitForFocus(QWidget& window) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&window] { return QGuiApplication::focusWindow() == window.windowHandle(); }));
}

// The main window's results are stale and its gate is closed; only a `start`
// opens the gate again and shows fresh results.
void makeStale(TForm1& main) {
    main.recalcEnabled = false;
    main.Bot_B->setText(main.Bot_B->text() == "1000" ? "1100" : "1000");
}

TEST(ProgramWindows, ReturningFromAboutRunsStartOnce) {
    const kelvane::ProgramWindows windows;
    ASSERT_NE(Form1, nullptr);
    ASSERT_NE(Form2, nullptr);
    Form1->show();
    waitForFocus(*Form1);
    EXPECT_EQ(Form1->Lab_fname->text(), "NoName");
    EXPECT_TRUE(Form1->recalcEnabled);

    makeStale(*Form1);
    const Texts stale = resultTexts(*Form1);
    Form1->about1->trigger();
    waitForFocus(*Form2);
    EXPECT_FALSE(Form1->recalcEnabled) << "start ran on leaving the main window";
    Form1->activateWindow();
    waitForFocus(*Form1);
    EXPECT_TRUE(Form1->recalcEnabled);
    EXPECT_NE(resultTexts(*Form1), stale);

    // The main window is the last own window again: an error box and the way
    // back from it bring no second start.
    makeStale(*Form1);
    {
        const ProgramErrorBox modal;
        QTimer::singleShot(0, [] {
            ASSERT_TRUE(
                QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
            qobject_cast<QMessageBox*>(QApplication::activeModalWidget())->accept();
        });
        kelvane::guarded([] { throw std::runtime_error("Gleitkommaüberlauf"); });
    }
    Form1->activateWindow();
    waitForFocus(*Form1);
    EXPECT_FALSE(Form1->recalcEnabled);
    Form2->hide();
    Form1->hide();
}

TEST(ProgramWindows, ClosingTheMainWindowEndsTheProgramWhileAboutIsOpen) {
    const kelvane::ProgramWindows windows;
    Form1->show();
    bool aboutWasOpen = false;
    QTimer::singleShot(0, [&aboutWasOpen] {
        Form1->about1->trigger();
        aboutWasOpen = Form2->isVisible();
        Form1->close();
    });
    // Should the program not end, the test does not hang.
    QTimer::singleShot(10000, [] { QApplication::exit(1); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(aboutWasOpen);
}

} // namespace
