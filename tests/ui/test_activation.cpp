// The main window's activation rule: only coming back from the About window
// counts, never a dialog, the error box or another program.
//
// The offscreen platform activates a window when it is shown or when it asks
// for activation (QWidget::activateWindow), and QGuiApplication then emits its
// real focusWindowChanged. It does not hand the focus back when a window is
// hidden, as a window manager does; the tests activate the main window
// themselves for that step. Focus going to another program (no focus window)
// cannot happen offscreen and is simulated by emitting focusWindowChanged
// with no window.
#include "ui/activation.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using kelvane::ActivationTracker;

enum class Focus { Main, About, Dialog, ErrorBox, OtherProgram };

struct FocusPath {
    const char* name;
    std::vector<Focus> steps; // after the main window's first activation
    int activations;

    friend void PrintTo(const FocusPath& c, std::ostream* os) { *os << c.name; }
};

class ActivationRule : public ::testing::TestWithParam<FocusPath> {
protected:
    void SetUp() override {
        main.setWindowTitle("main");
        about.setWindowTitle("about");
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    }

    void TearDown() override {
        // Leave no focus window behind for the next case.
        about.hide();
        main.hide();
    }

    // Gives the focus to a window and waits until the application sees it.
    void focus(Focus target) {
        switch (target) {
        case Focus::Main:
            activate(&main);
            break;
        case Focus::About:
            about.show();
            activate(&about);
            break;
        case Focus::Dialog: {
            QFileDialog dialog(&main);
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.show();
            activate(&dialog);
            break;
        }
        case Focus::ErrorBox: {
            QMessageBox box(QMessageBox::Critical, "kelvane", "Gleitkommaüberlauf.",
                            QMessageBox::Ok, &main);
            box.show();
            activate(&box);
            break;
        }
        case Focus::OtherProgram:
            emit qGuiApp->focusWindowChanged(nullptr);
            break;
        }
    }

    // A dialog counts as active while its parent is; wait for the focus
    // window itself.
    static void activate(QWidget* window) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor(
            [window] { return QGuiApplication::focusWindow() == window->windowHandle(); }));
    }

    QWidget main;
    QWidget about;
};

TEST_P(ActivationRule, FiresOnlyWhenTheMainWindowIsEnteredFromTheAboutWindow) {
    // Created after the main window's first activation, as in the program
    // the first start needs no event.
    ActivationTracker tracker(&main, &about);
    QSignalSpy fired(&tracker, &ActivationTracker::mainWindowActivated);
    for (Focus step : GetParam().steps) {
        focus(step);
    }
    EXPECT_EQ(fired.count(), GetParam().activations);
}

INSTANTIATE_TEST_SUITE_P(
    FocusPaths, ActivationRule,
    ::testing::Values(
        FocusPath{"BackFromAbout", {Focus::About, Focus::Main}, 1},
        FocusPath{"TwiceToAboutAndBack", {Focus::About, Focus::Main, Focus::About, Focus::Main}, 2},
        FocusPath{"AboutOpenedButNotLeft", {Focus::About}, 0},
        FocusPath{"BackFromFileDialog", {Focus::Dialog, Focus::Main}, 0},
        FocusPath{"BackFromErrorBox", {Focus::ErrorBox, Focus::Main}, 0},
        FocusPath{"BackFromOtherProgram", {Focus::OtherProgram, Focus::Main}, 0},
        FocusPath{"MainRefocused", {Focus::Main, Focus::Main}, 0},
        // What lies between does not make the About window any less the last
        // of the program's own windows.
        FocusPath{"AboutThenErrorBoxThenMain", {Focus::About, Focus::ErrorBox, Focus::Main}, 1},
        FocusPath{
            "AboutThenOtherProgramThenMain", {Focus::About, Focus::OtherProgram, Focus::Main}, 1},
        FocusPath{"AboutThenDialogThenAboutThenMain",
                  {Focus::About, Focus::Dialog, Focus::About, Focus::Main},
                  1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ActivationTracker, IgnoresTheFirstFocusOfTheMainWindow) {
    QWidget main;
    QWidget about;
    ActivationTracker tracker(&main, &about);
    QSignalSpy fired(&tracker, &ActivationTracker::mainWindowActivated);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_EQ(fired.count(), 0);
}

} // namespace
