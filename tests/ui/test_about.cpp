// SPDX-License-Identifier: GPL-3.0-or-later
// The About window: its design, and that it is only ever hidden, never closed
// for good, whichever way the user sends it away.
#include "ui/tform1.h"
#include "ui/tform2.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

// Drives the real main and About windows through the menu action, mouse, keys and close requests,
// then checks geometry, focus and visibility. Each test gets a fresh pair of windows from the
// fixture, which also publishes them in the globals Form1 and Form2. Activation is asynchronous,
// so the helpers wait for the focus window before a test goes on to type or to look at the focus.
// The parameterized test runs one scenario once for each way of hiding the window.
void waitForFocus(QWidget* window) {
    ASSERT_TRUE(QTest::qWaitFor(
        [window] { return QGuiApplication::focusWindow() == window->windowHandle(); }));
}

class AboutWindow : public ::testing::Test {
protected:
    void SetUp() override {
        Form1 = main.get();
        Form2 = form;
    }
    // The globals are cleared before the windows go, so neither is left pointing at a deleted one;
    // main itself is destroyed later, with the fixture.
    void TearDown() override {
        Form1 = nullptr;
        Form2 = nullptr;
        delete form;
    }

    void showAndWait() {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }

    // Help > About in the main window.
    void helpAbout() {
        main->about1->trigger();
        waitForFocus(form);
    }

    void showMain() {
        main->show();
        waitForFocus(main.get());
    }

    std::unique_ptr<TForm1> main = std::make_unique<TForm1>();
    // Owned by the fixture and deleted in TearDown, so closing the window must not delete it.
    TForm2* form = new TForm2;
};

TEST_F(AboutWindow, IsBuiltHiddenAtItsDesignedPlace) {
    EXPECT_TRUE(form->isHidden());
    EXPECT_EQ(form->windowTitle(), "About");
    EXPECT_EQ(form->windowModality(), Qt::NonModal);
    // Closing the main window ends the program even while this one is open.
    EXPECT_FALSE(form->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMaximizeButtonHint);

    showAndWait();
    // The offscreen platform draws a thin frame of its own; the outer size
    // is the designed one whatever the frame takes.
    EXPECT_EQ(form->frameGeometry(), QRect(107, 161, 386, 177));
    EXPECT_EQ(form->palette().color(QPalette::Window),
              QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(QFontInfo(form->font()).pixelSize(), 11);
}

TEST_F(AboutWindow, ShowsGermanAboveEnglishAndAPlainAddress) {
    struct Line {
        QLabel* label;
        QPoint topLeft;
        bool bold;
    };
    const Line lines[] = {{form->Label1, {8, 16}, true},
                          {form->Label2, {16, 48}, true},
                          {form->Label3, {96, 80}, false}};
    for (const Line& line : lines) {
        SCOPED_TRACE(line.label->text().toStdString());
        EXPECT_EQ(line.label->pos(), line.topLeft);
        EXPECT_EQ(line.label->height(), 13);
        // Ends no further right than the designed German line, well inside
        // the 378-pixel client area.
        EXPECT_LE(line.label->geometry().right(), 8 + 364);
        // Exactly as wide as its text needs, so nothing is cut off and no slack remains.
        EXPECT_EQ(line.label->width(), line.label->sizeHint().width());
        EXPECT_EQ(line.label->font().bold(), line.bold);
        EXPECT_EQ(line.label->textFormat(), Qt::PlainText);
        EXPECT_FALSE(line.label->openExternalLinks());
    }
    EXPECT_EQ(form->Label1->text(), "Dieses Programm berechnet den Schwerpunkt von Flugmodellen. ");
    EXPECT_EQ(form->Label2->text(),
              "This program calculates the centre of gravity of model aircraft.");
    EXPECT_EQ(form->Label3->text(), "https://kelvane.example.org");
    // The German line stands on a band of its own colour.
    EXPECT_TRUE(form->Label1->autoFillBackground());
    EXPECT_NE(form->Label1->palette().color(QPalette::Window),
              form->palette().color(QPalette::Window));
    EXPECT_FALSE(form->Label2->autoFillBackground());
}

TEST_F(AboutWindow, OnlyTheOkButtonTakesTheFocus) {
    EXPECT_EQ(form->Button1->text(), "O.K.");
    EXPECT_EQ(form->Button1->geometry(), QRect(152, 112, 75, 25));
    for (QWidget* child : form->findChildren<QWidget*>()) {
        // Compares two truth values, so it fails both when another child accepts the focus and
        // when the button refuses it.
        EXPECT_EQ(child->focusPolicy() != Qt::NoFocus, child == form->Button1)
            << child->metaObject()->className();
    }
    showAndWait();
    // focusWidget() is null until one of the application's windows is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    EXPECT_EQ(QApplication::focusWidget(), form->Button1);
}

// One way to send the window away. The name becomes the test's suffix, so it must be unique and
// made of letters, digits or underscores.
struct HideWay {
    const char* name;
    std::function<void(TForm2&)> act;

    friend void PrintTo(const HideWay& c, std::ostream* os) { *os << c.name; }
};

class AboutWindowHides : public AboutWindow, public ::testing::WithParamInterface<HideWay> {};

TEST_P(AboutWindowHides, AndComesBackWhereItWasWithTheSameContents) {
    showMain();
    helpAbout();
    // The user has moved and resized it since.
    form->setGeometry(300, 200, 420, 190);
    // Read back after the change, so the later comparison is with the user's geometry and not the
    // designed one.
    const QRect geometry = form->geometry();
    const QString german = form->Label1->text();
    // Turns null if the window is destroyed, which tells a deleted window from a hidden one
    // without touching it.
    QPointer<TForm2> alive(form);

    ASSERT_EQ(QApplication::focusWidget(), form->Button1);
    GetParam().act(*form);
    // Delivers events still queued by the action before the window's state is checked.
    QApplication::processEvents();
    ASSERT_FALSE(alive.isNull());
    EXPECT_TRUE(form->isHidden());
    EXPECT_TRUE(main->isVisible());

    helpAbout();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->geometry(), geometry);
    EXPECT_EQ(form->Label1->text(), german);
}

INSTANTIATE_TEST_SUITE_P(
    ThreeWays, AboutWindowHides,
    ::testing::Values(
        HideWay{"OkClicked", [](TForm2& f) { QTest::mouseClick(f.Button1, Qt::LeftButton); }},
        HideWay{"ReturnOnButton", [](TForm2& f) { QTest::keyClick(f.Button1, Qt::Key_Return); }},
        HideWay{"EnterOnButton", [](TForm2& f) { QTest::keyClick(f.Button1, Qt::Key_Enter); }},
        HideWay{"SpaceOnButton", [](TForm2& f) { QTest::keyClick(f.Button1, Qt::Key_Space); }},
        // The frame's close button reaches the window as a close request.
        HideWay{"FrameClosed", [](TForm2& f) { f.windowHandle()->close(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AboutWindow, HelpAboutShowsItBesideAUsableMainWindow) {
    showMain();
    helpAbout();
    EXPECT_TRUE(form->isVisible());
    // No modal widget means that the About window does not block input to the main window.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), form->Button1);

    // The main window still takes typing while the About window is open.
    main->activateWindow();
    waitForFocus(main.get());
    main->Bot_Bh->setFocus();
    // With the whole text selected, the typed 0 replaces the field's value instead of being added
    // to its digits.
    main->Bot_Bh->selectAll();
    QTest::keyClicks(main->Bot_Bh, "0");
    EXPECT_EQ(main->Lab_Sh->text(), "  0.0");
    EXPECT_TRUE(form->isVisible());
}

TEST_F(AboutWindow, HelpAboutAgainBringsTheOpenWindowBackToTheFront) {
    showMain();
    helpAbout();
    form->move(250, 230);
    const QRect geometry = form->geometry();
    main->activateWindow();
    waitForFocus(main.get());
    // Moves the focus to a field of the main window, so that finding it on the button afterwards
    // shows that the second call brought it back.
    main->Bot_Li->setFocus();

    helpAbout();
    EXPECT_EQ(QApplication::focusWidget(), form->Button1);
    EXPECT_EQ(form->geometry(), geometry);
    int aboutWindows = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // The cast gives null for other window types, so each TForm2 adds 1. Hidden top-level
        // windows are listed too, so a second instance would be counted even if it were not
        // showing.
        aboutWindows += qobject_cast<TForm2*>(window) != nullptr;
    }
    EXPECT_EQ(aboutWindows, 1);
}

} // namespace
