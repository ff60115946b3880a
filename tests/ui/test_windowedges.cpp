// SPDX-License-Identifier: GPL-3.0-or-later
// Typing and the window's edges: Alt never types into a field, a field takes
// any length of text, and the window always lies wholly on the screen.
#include "ui/screenfit.h"
#include "ui/tform1.h"

#include "tests/support/errorrecorder.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>

namespace {

class WindowEdges : public ::testing::Test {
protected:
    void SetUp() override {
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    ErrorRecorder errors;
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>();
};

TEST_F(WindowEdges, AltWithALetterNeverTypesIntoAField) {
    ASSERT_EQ(QApplication::focusWidget(), form->Bot_B);
    ASSERT_EQ(form->Bot_B->selectedText(), "1300");
    for (const Qt::Key key : {Qt::Key_F, Qt::Key_H, Qt::Key_1}) {
        QTest::keyClick(form->Bot_B, key, Qt::AltModifier);
    }
    QTest::keyClick(form->Bot_B, Qt::Key_F, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(form->Bot_B->text(), "1300");
    EXPECT_TRUE(errors.texts.empty());
    // Without Alt the keys type as ever.
    QTest::keyClick(form->Bot_B, Qt::Key_9);
    EXPECT_EQ(form->Bot_B->text(), "9");
}

TEST_F(WindowEdges, AFieldTakesTextOfAnyLength) {
    const QString longText = QString(40000, ' ') + "1400";
    form->Bot_B->setText(longText);
    EXPECT_EQ(form->Bot_B->text(), longText);
    form->Bot_B->end(false);
    QTest::keyClick(form->Bot_B, Qt::Key_5);
    EXPECT_EQ(form->Bot_B->text().size(), longText.size() + 1);
}

// A window manager frames a window after it is shown, and the window then
// takes its designed place; where that place lies off the screen, the window
// is brought wholly onto it after that. Once the user has moved it, it stays
// where the user put it, partly off the screen too.
TEST(ScreenFit, BringsAWindowOntoTheScreenUntilTheUserMovesIt) {
    QWidget window;
    const QRect available = window.screen()->availableGeometry();
    window.resize(300, 200);
    auto* fit = new kelvane::ScreenFit(
        &window, {available.bottomRight() - QPoint(100, 50), QSize(400, 300), QSize(100, 100)});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(QTest::qWaitFor([&] { return available.contains(window.frameGeometry()); }))
        << window.frameGeometry().x() << "," << window.frameGeometry().y();
    EXPECT_EQ(window.frameGeometry().size(), QSize(400, 300));
    EXPECT_FALSE(fit->userPlaced());

    const QPoint dropped = available.bottomRight() - QPoint(200, 100);
    window.move(dropped);
    QTest::qWait(300);
    EXPECT_TRUE(fit->userPlaced());
    EXPECT_EQ(window.frameGeometry(), QRect(dropped, QSize(400, 300)));
}

TEST_F(WindowEdges, TheMainWindowKeepsItselfOnTheScreen) {
    const auto children = form->children();
    EXPECT_TRUE(std::any_of(children.begin(), children.end(), [](const QObject* child) {
        return dynamic_cast<const kelvane::ScreenFit*>(child) != nullptr;
    }));
}

struct FitCase {
    const char* name;
    QRect frame, expected;
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class FittedFrame : public ::testing::TestWithParam<FitCase> {};

TEST_P(FittedFrame, LiesWhollyOnTheAvailableArea) {
    // A 1280 x 900 screen at scale 2 with a panel of 20 pixels on top.
    const QRect available(0, 10, 640, 440);
    EXPECT_EQ(kelvane::fittedFrame(GetParam().frame, available), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FittedFrame,
    ::testing::Values(FitCase{"FitsAtItsDesignedPlace", {20, 30, 611, 400}, {20, 30, 611, 400}},
                      FitCase{"OffToTheRightAndBelow", {262, 155, 611, 400}, {29, 50, 611, 400}},
                      FitCase{"AboveAndLeft", {-30, -5, 300, 200}, {0, 10, 300, 200}},
                      FitCase{"TallerThanTheScreen", {262, 155, 611, 448}, {29, 10, 611, 440}},
                      FitCase{"LargerThanTheScreen", {262, 155, 1222, 896}, {0, 10, 640, 440}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowEdges, AWindowLargerThanTheAreaIsSizedToItAndItsPageScrolls) {
    const QRect available(0, 0, 500, 300);
    kelvane::fitOnto(*form, available);
    EXPECT_EQ(form->frameGeometry(), available);
    QApplication::processEvents();
    const auto* page = form->findChild<QScrollArea*>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(page->verticalScrollBar()->isVisible());
}

} // namespace
