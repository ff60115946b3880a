// SPDX-License-Identifier: GPL-3.0-or-later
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

#include "tests/support/answereddialog.h"
#include "tests/support/errorrecorder.h"
#include "tests/support/tempfolder.h"
#include "tests/support/windowtexts.h"
#include "ui/errorbox.h"
#include "ui/filedialogs.h"
#include "ui/tform1.h"
#include "ui/tform2.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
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
        // Back in the main window it is the last own window again: an error
        // box in between does not bring a second start.
        FocusPath{
            "AboutMainErrorBoxMain", {Focus::About, Focus::Main, Focus::ErrorBox, Focus::Main}, 1},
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

// The program's two windows wired as the program entry wires them.

// Answers the modal window of type T as soon as it holds the focus (or after
// five seconds, as a failure, so that the test does not hang).
template <typename T> void answerWhenFocused(std::function<void(T&)> answer) {
    auto* poll = new QTimer;
    auto ticks = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer, ticks] {
        auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (modal == nullptr) {
            return;
        }
        const bool focused = QGuiApplication::focusWindow() == modal->windowHandle();
        if (!focused && ++*ticks < 500) {
            return;
        }
        EXPECT_TRUE(focused) << "the modal window never got the focus";
        poll->deleteLater();
        poll->stop();
        answer(*modal);
    });
    poll->start(10);
}

struct ReturnWay {
    const char* name;
    // Leaves the main window for another window and comes back to it.
    std::function<void(TForm1&, TForm2&)> away;
    bool startRuns;
    friend void PrintTo(const ReturnWay& w, std::ostream* os) { *os << w.name; }
};

void waitForFocus(QWidget& window) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&window] { return QGuiApplication::focusWindow() == window.windowHandle(); }));
}

void openAbout(TForm1& main, TForm2& about) {
    main.about1->trigger();
    waitForFocus(about);
}

// What a window manager does when the window with the focus goes away.
void focusBackToMain(TForm1& main) {
    main.activateWindow();
    waitForFocus(main);
}

class ReturnToMainWindow : public ::testing::TestWithParam<ReturnWay> {
protected:
    void SetUp() override {
        Form1 = main.get();
        Form2 = about.get();
        QObject::connect(&tracker, &kelvane::ActivationTracker::mainWindowActivated, main.get(),
                         [] { kelvane::guarded([] { Form1->start(Form1); }); });
        main->show();
        waitForFocus(*main);

        // A file is loaded, then a Load that failed half way has left the
        // gate clear, so typing changes no results.
        kelvane::testing::writeBytes(loaded, kelvane::testing::startFileBytes);
        auto open = std::make_unique<kelvane::testing::AnsweredDialog>();
        open->answers = {loaded};
        main->OpenDialog1 = std::move(open);
        main->Load1->trigger();
        main->recalcEnabled = false;
        main->Bot_B->setText("1000");
        staleResults = resultTexts(*main);
    }
    void TearDown() override {
        Form1 = nullptr;
        Form2 = nullptr;
    }

    // What a recalculation of the fields as they stand shows.
    Texts freshResults() {
        main->recalcEnabled = true;
        main->RechnenClick(main.get());
        return resultTexts(*main);
    }

    kelvane::testing::TempFolder folder;
    const std::string loaded = folder.file("glider.dat");
    std::unique_ptr<TForm1> main = std::make_unique<TForm1>();
    std::unique_ptr<TForm2> about = std::make_unique<TForm2>();
    kelvane::ActivationTracker tracker{main.get(), about.get()};
    Texts staleResults;
};

TEST_P(ReturnToMainWindow, RunsStartOnlyWhenComingBackFromTheAboutWindow) {
    QSignalSpy activations(&tracker, &kelvane::ActivationTracker::mainWindowActivated);
    GetParam().away(*main, *about);
    ASSERT_EQ(QGuiApplication::focusWindow(), main->windowHandle());

    EXPECT_EQ(activations.count(), GetParam().startRuns ? 1 : 0);
    EXPECT_EQ(main->recalcEnabled, GetParam().startRuns);
    const Texts shown = resultTexts(*main);
    const Texts fresh = freshResults();
    ASSERT_NE(fresh, staleResults);
    EXPECT_EQ(shown, GetParam().startRuns ? fresh : staleResults);
    // The loaded file stays the one that Save writes to.
    EXPECT_EQ(main->currentFileName, loaded);
    EXPECT_EQ(main->Lab_fname->text().toStdString(), loaded);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ReturnToMainWindow,
    ::testing::Values(
        ReturnWay{"AboutClosedWithOk",
                  [](TForm1& main, TForm2& about) {
                      openAbout(main, about);
                      QTest::mouseClick(about.Button1, Qt::LeftButton);
                      focusBackToMain(main);
                  },
                  true},
        ReturnWay{"AboutClosedByItsFrame",
                  [](TForm1& main, TForm2& about) {
                      openAbout(main, about);
                      about.windowHandle()->close();
                      focusBackToMain(main);
                  },
                  true},
        ReturnWay{"ClickIntoMainWhileAboutIsOpen",
                  [](TForm1& main, TForm2& about) {
                      openAbout(main, about);
                      focusBackToMain(main);
                      EXPECT_TRUE(about.isVisible());
                  },
                  true},
        // Cancelling Save as changes nothing (a cancelled Load would recalculate).
        ReturnWay{"SaveAsDialogCancelled",
                  [](TForm1& main, TForm2&) {
                      main.SaveDialog1 = std::make_unique<kelvane::QtFileDialog>(
                          &main, kelvane::QtFileDialog::Mode::Save);
                      answerWhenFocused<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
                      main.SaveButton->click();
                      focusBackToMain(main);
                  },
                  false},
        ReturnWay{"ErrorBoxConfirmed",
                  [](TForm1& main, TForm2&) {
                      const ProgramErrorBox modal;
                      answerWhenFocused<QMessageBox>([](QMessageBox& box) { box.accept(); });
                      kelvane::guarded([] { throw std::runtime_error("Gleitkommaüberlauf"); });
                      focusBackToMain(main);
                  },
                  false},
        ReturnWay{"OtherProgramLeft",
                  [](TForm1& main, TForm2&) {
                      emit qGuiApp->focusWindowChanged(nullptr);
                      focusBackToMain(main);
                  },
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
