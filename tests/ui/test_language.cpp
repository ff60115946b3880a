// SPDX-License-Identifier: GPL-3.0-or-later
// The language buttons: the window title and Label1 ... Label14 take the texts
// of their column, and nothing else on the screen or behind it changes.
#include "ui/previewwidget.h"
#include "ui/tform1.h"
#include "ui/tform2.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>

// Failures show the texts, not their bytes.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The captions the buttons set, after the window title.
const std::array<QLabel * TForm1::*, 14> captionLabels = {
    &TForm1::Label14, &TForm1::Label1,  &TForm1::Label2,  &TForm1::Label3, &TForm1::Label4,
    &TForm1::Label5,  &TForm1::Label6,  &TForm1::Label7,  &TForm1::Label8, &TForm1::Label9,
    &TForm1::Label10, &TForm1::Label11, &TForm1::Label12, &TForm1::Label13};

// What one language is expected to show, and which buttons lead to it and away from it. Pointers
// to members let the constants exist before any window does; each test applies them to its own
// form.
struct Column {
    const char* name;
    QPushButton* TForm1::*button;
    QPushButton* TForm1::*otherButton;
    const char* title;
    // Runs parallel to captionLabels: index 0 is the text of Label14, index 1 that of Label1, and
    // index 13 that of Label13. A change of order in one array needs the same change in the other.
    std::array<const char*, 14> captions; // UTF-8
    // Found through the argument's type, so a failing case is reported by its language and not as
    // a dump of bytes.
    friend void PrintTo(const Column& c, std::ostream* os) { *os << c.name; }
};

const Column german{
    "German",
    &TForm1::Button1,
    &TForm1::Button2,
    "Kelvane V2.3",
    {"alle Angaben in Millimeter", "Tragfläche:", "Höhenleitwerk:", "Gesamt:", "Fläche in dm**2:",
     "Bezugstiefe:", "Streckung:", "Auftriebsanstieg:", "Neutralpunktlage:", "Neutralpunkt in %:",
     "Hebelarm:", "Abwindfaktor:", "Schwerpunkt bei Stab.:", "Schwerpunkt bei Stab.:"}};

const Column english{
    "English",
    &TForm1::Button2,
    &TForm1::Button1,
    "Kelvane V2.3",
    {"all measure in millimeter",
     "wing:", "tailplane:", "total:", "area by dm**2:", "mean aerodyn. chord:", "aspect ratio:",
     "lift slope:", "aerodynamic center:", "aerodynamic center by %:", "lever arm:",
     "down wash factor:", "centre of gravity by stab.:", "centre of gravity by stab.:"}};

// Builds both windows, since a press must leave the second one alone as well. The members are
// created before SetUp runs and destroyed after TearDown.
class LanguageSwitch : public ::testing::Test {
protected:
    void SetUp() override {
        // The global window pointers are set before show, so code that goes through them finds
        // this test's windows.
        Form1 = form.get();
        Form2 = about.get();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void TearDown() override {
        // Cleared while the windows still exist, so the globals never point to destroyed ones.
        Form1 = nullptr;
        Form2 = nullptr;
    }

    // Sends a full press and release to the button, so the test goes through its click signal and
    // not straight to the handler.
    void press(QPushButton* TForm1::*button) {
        QTest::mouseClick(form.get()->*button, Qt::LeftButton);
    }

    QLabel* caption(std::size_t index) const { return form.get()->*captionLabels.at(index); }

    std::unique_ptr<TForm1> form = std::make_unique<TForm1>();
    std::unique_ptr<TForm2> about = std::make_unique<TForm2>();
};

// Adds the language as a parameter to the same fixture, so tests for one column and tests for both
// share their set-up.
class LanguageButton : public LanguageSwitch, public ::testing::WithParamInterface<Column> {
protected:
    void expectColumn(const Column& column) {
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(column.title));
        for (std::size_t i = 0; i < captionLabels.size(); ++i) {
            QLabel* label = caption(i);
            // Adds the label's name to each failure inside the loop, where the line alone would
            // not tell which caption was wrong.
            SCOPED_TRACE(label->objectName().toStdString());
            EXPECT_EQ(label->text(), QString::fromUtf8(column.captions.at(i)));
            // As wide as the new text, still 13 high.
            EXPECT_EQ(label->size(), QSize(label->sizeHint().width(), 13));
        }
    }
};

TEST_P(LanguageButton, SetsItsColumnOfCaptionsAgainAndAgain) {
    // Taken before the first press: a caption may change its width, but its left edge must stay
    // put through all three presses.
    std::array<QPoint, 14> leftEdges;
    for (std::size_t i = 0; i < captionLabels.size(); ++i) {
        leftEdges.at(i) = caption(i)->pos();
    }
    // Coming from the other language, then pressed twice.
    press(GetParam().otherButton);
    press(GetParam().button);
    expectColumn(GetParam());
    // Pressing the button of the language already shown must change nothing, neither texts nor
    // sizes.
    press(GetParam().button);
    expectColumn(GetParam());
    for (std::size_t i = 0; i < captionLabels.size(); ++i) {
        EXPECT_EQ(caption(i)->pos(), leftEdges.at(i)) << caption(i)->objectName().toStdString();
    }
}

// Everything a language button must leave alone, by position among the
// window's objects: texts, hints, places and sizes.
using Snapshot = std::map<std::string, QString>;

// Walks through the children of both windows and notes what each one shows and where it sits. The
// main window itself is not among its own children, so its title, which the buttons do set, stays
// out.
Snapshot snapshotBesidesCaptions(const TForm1& form, const TForm2& about) {
    std::set<const QObject*> captions;
    for (QLabel* TForm1::*label : captionLabels) {
        captions.insert(form.*label);
    }
    Snapshot shot;
    int index = 0;
    // The running number keeps objects with the same class and name apart. Values are appended, so
    // one object can add several: a button gives its text and hint, a bar, then its geometry and
    // another bar.
    const auto add = [&](const QObject* object, const QString& value) {
        shot[std::to_string(index) + " " + object->metaObject()->className() + " " +
             object->objectName().toStdString()] += value + "|";
    };
    QList<QObject*> objects = form.findChildren<QObject*>();
    objects += about.findChildren<QObject*>();
    for (const QObject* object : objects) {
        ++index;
        // Captions are left out completely, geometry included, because the buttons change both
        // their texts and their widths.
        if (captions.count(object) != 0) {
            continue;
        }
        // The checks are separate and not alternatives, since a label is also a widget and has to
        // give its text as well as its geometry.
        if (const auto* label = qobject_cast<const QLabel*>(object)) {
            add(object, label->text());
        }
        if (const auto* field = qobject_cast<const QLineEdit*>(object)) {
            add(object, field->text());
        }
        if (const auto* button = qobject_cast<const QAbstractButton*>(object)) {
            add(object, button->text() + "/" + button->toolTip());
        }
        if (const auto* action = qobject_cast<const QAction*>(object)) {
            add(object, action->text());
        }
        if (const auto* widget = qobject_cast<const QWidget*>(object)) {
            const QRect r = widget->geometry();
            add(object,
                QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
        }
    }
    // findChildren does not return the second window itself, so its title is added by hand.
    shot["About title"] = about.windowTitle();
    shot["currentFileName"] = QString::fromStdString(form.currentFileName);
    shot["recalcEnabled"] = form.recalcEnabled ? "set" : "clear";
    return shot;
}

TEST_P(LanguageButton, ChangesNoFieldResultPreviewFileNameOrGate) {
    // Must come before the marks: the gate is open here, and this change recalculates the results
    // and would overwrite them.
    form->Bot_Li->setText("250");
    // Marks that any recalculation or redraw would wipe out.
    form->Lab_St->setText("stale");
    form->Lab_Rsp1->setText("stale");
    kelvane::RasterCanvas& preview = form->Image2->canvas();
    preview.setPenColor({255, 0, 255});
    preview.moveTo(0, 0);
    preview.lineTo(100, 0);
    form->Image2->rasterChanged();
    form->currentFileName = "glider.dat";
    form->Lab_fname->setText("glider.dat");

    // With the gate set, a stray recalculation would replace the marks; with it clear, a button
    // that opened it would show in the recalcEnabled entry.
    for (bool gate : {true, false}) {
        SCOPED_TRACE(gate ? "gate set" : "gate clear");
        form->recalcEnabled = gate;
        const Snapshot before = snapshotBesidesCaptions(*form, *about);
        const QImage previewBefore = form->Image2->image();
        // Three presses cover the change into this language, out of it and back again.
        press(GetParam().button);
        press(GetParam().otherButton);
        press(GetParam().button);
        EXPECT_EQ(snapshotBesidesCaptions(*form, *about), before);
        EXPECT_EQ(form->Image2->image(), previewBefore);
    }
    // Confirms that the marks were still there when the snapshots were taken; otherwise two equal
    // snapshots would prove little.
    EXPECT_EQ(form->Lab_St->text(), "stale");
}

// Names each case after its language; test names allow only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Columns, LanguageButton, ::testing::Values(german, english),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LanguageSwitch, CaptionsGrowAndShrinkToTheRight) {
    // The window starts with the English captions, so these are the rectangles that the second
    // press has to restore.
    const QRect wing = form->Label1->geometry();
    const QRect chord = form->Label5->geometry();
    press(&TForm1::Button1);
    // "Tragfläche:" is longer than "wing:", "Bezugstiefe:" shorter than
    // "mean aerodyn. chord:".
    EXPECT_EQ(form->Label1->pos(), wing.topLeft());
    EXPECT_GT(form->Label1->width(), wing.width());
    EXPECT_EQ(form->Label5->pos(), chord.topLeft());
    EXPECT_LT(form->Label5->width(), chord.width());
    press(&TForm1::Button2);
    // Whole rectangles are compared, so width and place both return exactly.
    EXPECT_EQ(form->Label1->geometry(), wing);
    EXPECT_EQ(form->Label5->geometry(), chord);
}

TEST_F(LanguageSwitch, EnglishAtStartOnlyDropsTheTrailingBlankOfLabel13) {
    std::array<QString, 14> designTexts;
    std::array<QRect, 14> designGeometry;
    for (std::size_t i = 0; i < captionLabels.size(); ++i) {
        designTexts.at(i) = caption(i)->text();
        designGeometry.at(i) = caption(i)->geometry();
    }
    press(&TForm1::Button2);
    // Stops one short of the end: the last entry is Label13, the single caption whose text the
    // button changes.
    for (std::size_t i = 0; i + 1 < captionLabels.size(); ++i) {
        EXPECT_EQ(caption(i)->text(), designTexts.at(i));
        EXPECT_EQ(caption(i)->geometry(), designGeometry.at(i));
    }
    EXPECT_EQ(designTexts.back(), "centre of gravity by stab.: ");
    EXPECT_EQ(form->Label13->text(), "centre of gravity by stab.:");
    EXPECT_LT(form->Label13->width(), designGeometry.back().width());
    // Both labels now hold the same text, so equal widths show that the size follows the new text
    // and not the designed one.
    EXPECT_EQ(form->Label13->width(), form->Label12->width());
}

} // namespace
