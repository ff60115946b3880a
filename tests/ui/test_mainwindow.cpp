// SPDX-License-Identifier: GPL-3.0-or-later
// The main window headless: start, recalculation on typing, faults in the
// error box, the gate, the layout of the controls, and the result boxes.
#include "ui/tform1.h"

#include "graphics/colours.h"
#include "preview/planform.h"
#include "tests/support/errorrecorder.h"
#include "tests/support/windowtexts.h"
#include "tests/support/workedexample.h"
#include "ui/errorbox.h"
#include "ui/pictures.h"
#include "ui/previewwidget.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using kelvane::ColourRole;

// Gives the packed value that QImage::pixel() and QColor::rgb() also return, so the tests can
// compare pixels and palette entries with a plain ==.
QRgb role(ColourRole colourRole) {
    return kelvane::qRgbOf(kelvane::colourOf(colourRole));
}

// Label texts in writing order, by name.
Texts textsByName(const kelvane::testing::LabelTexts& written) {
    Texts texts;
    // The text is looked up through writeIndex(id), not by the loop's position, so the order of
    // allResultLabels has no influence on which text a name gets.
    for (const kelvane::ResultLabel id : kelvane::allResultLabels) {
        const std::string_view text = written[kelvane::writeIndex(id)];
        // A string_view need not end in a null character, so the length is handed over with the
        // pointer.
        texts[std::string(kelvane::resultLabelName(id))] =
            QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    }
    return texts;
}

// Part of the worked example: the default parameter set.
const Texts startResults = textsByName(kelvane::testing::startLabelTexts);

// The same texts with the tailplane span 0.
Texts tailLessResults() {
    // Expected whenever the field Bot_Bh holds "0" and a recalculation has run.
    return textsByName(kelvane::testing::taillessLabelTexts);
}

// A control's rectangle in client coordinates (the tool bar's top is 0).
QRect clientRect(const TForm1& form, const QWidget* widget) {
    // mapTo() needs the central widget to be an ancestor of the control. It adds up the offsets of
    // the parents in between, so a tool button and a field are measured from the same origin.
    return {widget->mapTo(form.centralWidget(), QPoint(0, 0)), widget->size()};
}

// Googletest builds a new fixture for every test, so each one begins with a freshly shown window
// and an empty error record.
class MainWindowTest : public ::testing::Test {
protected:
    // Showing the window is what runs its first start; after construction alone the result boxes
    // are still empty, as MainWindowStart checks. Tests using this fixture therefore begin with
    // the default results in place.
    void SetUp() override {
        form = std::make_unique<TForm1>();
        form->show();
    }

    // Declared before the form, hence built before it and destroyed after it: faults raised while
    // the window starts or closes still meet a live recorder.
    ErrorRecorder errors;
    std::unique_ptr<TForm1> form;
};

TEST_F(MainWindowTest, ShowingTheWindowStartsWithTheDefaultResultsAndPreview) {
    EXPECT_EQ(resultTexts(*form), startResults);
    EXPECT_EQ(form->Lab_fname->text(), "NoName");
    EXPECT_EQ(form->currentFileName, "NoName");
    EXPECT_TRUE(form->recalcEnabled);
    // QWidget::focusWidget() names the child that has or would get the focus, so this holds even
    // while the window is not the active one.
    EXPECT_EQ(form->focusWidget(), form->Bot_B);
    EXPECT_EQ(form->Bot_B->selectedText(), "1300");
    EXPECT_TRUE(errors.texts.empty());

    // The preview holds the drawing of these values, with the two marks of
    // the worked example (rows 71 and 74, columns 134 to 137).
    kelvane::RasterCanvas expected(kelvane::previewWidth, kelvane::previewHeight);
    // Drawn from the form's own values, so this compares the window's preview with a direct
    // drawing. An error inside drawPlanform would show up on both sides alike, which is why fixed
    // pixels are checked as well. Note the order of the arguments: cgPosition2 comes before
    // cgPosition1.
    kelvane::drawPlanform(expected, form->parameters, form->balance.cgPosition2,
                          form->balance.cgPosition1);
    const QImage preview = form->Image2->image();
    EXPECT_EQ(preview, kelvane::toImage(expected));
    // Column 138 must already be ground, which pins the right end of each mark to column 137.
    for (int row : {71, 74}) {
        EXPECT_EQ(preview.pixel(134, row), role(ColourRole::CentreOfGravityMarks)) << row;
        EXPECT_EQ(preview.pixel(137, row), role(ColourRole::CentreOfGravityMarks)) << row;
        EXPECT_EQ(preview.pixel(138, row), role(ColourRole::PreviewGround)) << row;
    }
}

// Does without the fixture, whose SetUp shows the window at once: here the event filter has to be
// in place before show().
TEST(MainWindowStart, ResultsAreThereBeforeTheFirstPaint) {
    TForm1 form;
    EXPECT_EQ(form.Lab_St->text(), "");
    EXPECT_EQ(form.Lab_fname->text(), "");

    // Records the text of a result box when it is painted for the first time.
    struct FirstPaint : QObject {
        QString text;
        bool seen = false;
        // A filter sees the event before its target does, so the text recorded is the one the
        // label is about to paint. Returning false passes the event on, and the label then paints
        // as usual.
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint && !seen) {
                seen = true;
                // The cast holds because the filter is installed on Lab_Rsp1 alone, which is a
                // QLabel.
                text = static_cast<QLabel*>(watched)->text();
            }
            return false;
        }
    } firstPaint;
    form.Lab_Rsp1->installEventFilter(&firstPaint);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The wait runs the event loop, giving paint events that are still pending after the exposure
    // time to arrive.
    QTest::qWait(50);
    ASSERT_TRUE(firstPaint.seen);
    EXPECT_EQ(firstPaint.text, " 89.5");
}

TEST_F(MainWindowTest, LaterStartsRecalculateAndKeepTheFileName) {
    form->currentFileName = "glider.dat";
    form->Lab_fname->setText("glider.dat");
    // With the gate closed, the 0 put into Bot_Bh must not reach the results. The ASSERT makes
    // sure of that, so the change seen afterwards can come only from start().
    form->recalcEnabled = false;
    form->Bot_Bh->setText("0");
    ASSERT_EQ(resultTexts(*form), startResults);

    // A later start opens the gate again and calculates from what the fields now hold, but does
    // not put "NoName" back as the first start did.
    form->start(form.get());
    EXPECT_TRUE(form->recalcEnabled);
    EXPECT_EQ(resultTexts(*form), tailLessResults());
    EXPECT_EQ(form->currentFileName, "glider.dat");
    EXPECT_EQ(form->Lab_fname->text(), "glider.dat");
}

TEST_F(MainWindowTest, EveryKeystrokeRecalculates) {
    // With the whole text selected, the first key replaces it instead of adding a digit to it.
    form->Bot_Bh->selectAll();
    QTest::keyClicks(form->Bot_Bh, "0");
    EXPECT_EQ(form->Bot_Bh->text(), "0");
    EXPECT_EQ(resultTexts(*form), tailLessResults());

    // The field goes from "0" to empty to "4", and then through "41" to "415", the default span
    // that brings the start results back. The empty text on the way must raise no fault either, as
    // the last check confirms; an empty Bot_B, by contrast, does.
    QTest::keyClick(form->Bot_Bh, Qt::Key_Backspace);
    QTest::keyClick(form->Bot_Bh, Qt::Key_4);
    // Looking at the values between two keystrokes shows that the calculation does not wait for
    // the field to be left or for Enter.
    EXPECT_EQ(form->parameters.Bh, 4);
    EXPECT_EQ(form->Lab_Stabv->text(), "16");
    QTest::keyClicks(form->Bot_Bh, "15");
    EXPECT_EQ(resultTexts(*form), startResults);
    EXPECT_TRUE(errors.texts.empty());
}

TEST_F(MainWindowTest, EmptyingTheSpanReportsTheFaultAndKeepsResultsAndPreview) {
    const QImage previewBefore = form->Image2->image();
    form->Bot_B->selectAll();
    QTest::keyClick(form->Bot_B, Qt::Key_Backspace);

    // Has to be an ASSERT, as the next lines read element 0.
    ASSERT_EQ(errors.texts.size(), 1U);
    EXPECT_EQ(errors.texts[0], QString::fromUtf8("Ungültige Gleitkommaoperation."));
    EXPECT_EQ(errors.titles[0], "ui_test_mainwindow");
    EXPECT_EQ(resultTexts(*form), startResults);
    // The fault arises before any drawing, so the old preview stays whole. A fault during drawing
    // behaves differently; see WhatWasDrawnBeforeADrawingFaultIsShown.
    EXPECT_EQ(form->Image2->image(), previewBefore);

    // Passes through 1, 13, 130 and 1300, each of which is calculated. The count still being 1
    // means that none of these added a fault to the one from the empty field.
    QTest::keyClicks(form->Bot_B, "1300");
    EXPECT_EQ(errors.texts.size(), 1U);
    EXPECT_EQ(resultTexts(*form), startResults);
}

TEST_F(MainWindowTest, WhatWasDrawnBeforeADrawingFaultIsShown) {
    // Lets the paints caused by showing the window run out first, so that the counter installed
    // below sees those that follow the fault.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QTest::qWait(20);
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter;
    form->Image2->installEventFilter(&counter);
    // The results can be formed; the tailplane's place on the preview cannot.
    form->Bot_Rh->setText("1e30");
    // An update of a widget is only queued, so the event loop must run before the repaint can be
    // counted.
    QTest::qWait(50);

    ASSERT_EQ(errors.texts.size(), 1U);
    EXPECT_EQ(errors.texts[0], QString::fromUtf8("Ungültige Gleitkommaoperation."));
    EXPECT_GT(counter.paints, 0) << "the preview drawn up to the fault is not shown";
    const QImage preview = form->Image2->image();
    int wing = 0, tailplane = 0;
    for (int y = 0; y < preview.height(); ++y) {
        for (int x = 0; x < preview.width(); ++x) {
            // Counts exact matches only. That is enough to tell whether a part was drawn at all,
            // which is all the checks below ask.
            wing += preview.pixel(x, y) == role(ColourRole::Wing) ? 1 : 0;
            tailplane += preview.pixel(x, y) == role(ColourRole::Tailplane) ? 1 : 0;
        }
    }
    EXPECT_GT(wing, 0);
    // No tailplane may be seen at all: neither one drawn this time nor one left over from the
    // preview of the default values.
    EXPECT_EQ(tailplane, 0);
}

TEST_F(MainWindowTest, ClosedGateChangesNothing) {
    const QImage previewBefore = form->Image2->image();
    // One valid text and one empty text follow, so the closed gate has to hold back both new
    // values and possible faults.
    form->recalcEnabled = false;
    form->Bot_B->setText("2000");
    form->Bot_Li->setText("");
    // The stored parameter is unchanged too: the gate stops the fields from being read, not just
    // the results from being written.
    EXPECT_EQ(form->parameters.B, 1300);
    EXPECT_EQ(resultTexts(*form), startResults);
    EXPECT_EQ(form->Image2->image(), previewBefore);
    EXPECT_TRUE(errors.texts.empty());
}

TEST_F(MainWindowTest, ProgramSetTextsRecalculateLikeTyping) {
    // QLineEdit emits textChanged for setText() as well as for typing, but textEdited for typing
    // only. A window listening to the latter would fail here.
    form->field(kelvane::Parameter::Bh)->setText("0");
    EXPECT_EQ(resultTexts(*form), tailLessResults());
}

// The name is the object name that findChild() looks for. In the table of captions the width is
// given as 0 and is not compared.
struct Placement {
    const char* name;
    QRect rect;
};

TEST_F(MainWindowTest, ControlsSitWhereTheyWereDesigned) {
    // The offscreen platform frames its windows, so the outer size is the designed one.
    EXPECT_EQ(form->frameGeometry(), QRect(262, 155, 611, 448));
    // Taken from the window rather than written as a number, because the tool bar is as wide as
    // the client area whatever that turns out to be.
    const int clientWidth = form->centralWidget()->width();
    // The tool buttons stand side by side without gaps: 4 + 23 = 27, 27 + 23 = 50, 50 + 55 = 105.
    // Changing the width of one therefore moves all those to its right.
    std::vector<Placement> placements = {
        {"ToolBar1", {0, 0, clientWidth, 33}}, {"LoadButton", {4, 2, 23, 22}},
        {"SaveButton", {27, 2, 23, 22}},       {"Button1", {50, 2, 55, 22}},
        {"Button2", {105, 2, 56, 22}},         {"Image1", {0, 56, 292, 341}},
        {"Image2", {312, 208, 272, 192}},
    };
    // Every field, 21 pixels high.
    const std::tuple<const char*, int, int, int> fields[] = {
        {"Bot_B", 72, 80, 41},    {"Bot_Li", 8, 144, 33},   {"Bot_Lk", 128, 144, 33},
        {"Bot_La", 256, 128, 33}, {"Bot_Vk", 104, 216, 33}, {"Bot_Sa", 192, 200, 33},
        {"Bot_Va", 256, 168, 33}, {"Bot_Rh", 8, 232, 33},   {"Bot_Bh", 56, 272, 33},
        {"Bot_Lih", 8, 320, 33},  {"Bot_Lkh", 72, 320, 33}, {"Bot_Lah", 128, 312, 33},
        {"Bot_Vkh", 56, 376, 33}, {"Bot_Sah", 96, 360, 33}, {"Bot_Vah", 160, 344, 33},
    };
    // Each row holds left, top and width, and the common height is added here: Bot_B becomes the
    // rectangle (72, 80, 41, 21).
    for (const auto& [name, left, top, width] : fields) {
        placements.push_back({name, {left, top, width, 21}});
    }
    // Every result box: the grid's columns at 416, 488 and 560, 35 wide, and
    // the two margins at 432, 17 wide; 13 high.
    const std::tuple<const char*, int, int, int> boxes[] = {
        {"Lab_St", 416, 48, 35},      {"Lab_Sh", 488, 48, 35},     {"Lab_S", 560, 48, 35},
        {"Lab_Lmt", 416, 64, 35},     {"Lab_Lmh", 488, 64, 35},    {"Lab_Lamt", 416, 80, 35},
        {"Lab_Lamh", 488, 80, 35},    {"Lab_Caalt", 416, 96, 35},  {"Lab_Caalh", 488, 96, 35},
        {"Lab_Caal", 560, 96, 35},    {"Lab_Rnpt", 416, 112, 35},  {"Lab_Rnph", 488, 112, 35},
        {"Lab_Rnp", 560, 112, 35},    {"Lab_Xnplm", 560, 128, 35}, {"Lab_Rhe", 560, 144, 35},
        {"Lab_Emdeda", 488, 160, 35}, {"Lab_Stabv", 432, 176, 17}, {"Lab_Rsp2", 560, 176, 35},
        {"Lab_Stabh", 432, 192, 17},  {"Lab_Rsp1", 560, 192, 35},
    };
    for (const auto& [name, left, top, width] : boxes) {
        placements.push_back({name, {left, top, width, 13}});
    }
    for (const Placement& placement : placements) {
        const auto* widget = form->findChild<QWidget*>(placement.name);
        // Stops at a missing control, since clientRect would follow the null pointer.
        ASSERT_NE(widget, nullptr) << placement.name;
        EXPECT_EQ(clientRect(*form, widget), placement.rect) << placement.name;
    }

    // Captions and the file name keep their left edge and take their text's width.
    const Placement captions[] = {
        {"Label1", {416, 32, 0, 13}},   {"Label2", {480, 32, 0, 13}},
        {"Label3", {560, 32, 0, 13}},   {"Label4", {304, 48, 0, 13}},
        {"Label5", {304, 64, 0, 13}},   {"Label6", {304, 80, 0, 13}},
        {"Label7", {304, 96, 0, 13}},   {"Label8", {304, 112, 0, 13}},
        {"Label9", {304, 128, 0, 13}},  {"Label10", {304, 144, 0, 13}},
        {"Label11", {304, 160, 0, 13}}, {"Label12", {304, 176, 0, 13}},
        {"Label13", {304, 192, 0, 13}}, {"Label14", {96, 64, 0, 13}},
        {"Label15", {456, 176, 0, 13}}, {"Label16", {456, 192, 0, 13}},
        {"Lab_fname", {19, 40, 0, 13}},
    };
    for (const Placement& caption : captions) {
        const auto* label = form->findChild<QLabel*>(caption.name);
        ASSERT_NE(label, nullptr) << caption.name;
        const QRect rect = clientRect(*form, label);
        // Only the corner is taken from the table; height and width are checked on their own
        // below, the width against the label's current text and font.
        EXPECT_EQ(rect.topLeft(), caption.rect.topLeft()) << caption.name;
        EXPECT_EQ(rect.height(), 13) << caption.name;
        // The text's advance, or a pixel more where its last glyph overhangs.
        EXPECT_NEAR(rect.width(), QFontMetrics(label->font()).horizontalAdvance(label->text()), 1)
            << caption.name;
    }
}

TEST_F(MainWindowTest, TabOrderRunsThroughTheFieldsThenTheLanguageButtons) {
    // Bot_B stands at both ends to show that the order closes into a ring after the 15 fields and
    // two buttons.
    const std::vector<QString> expected = {"Bot_B",   "Bot_Li",  "Bot_Lk",  "Bot_La",  "Bot_Vk",
                                           "Bot_Sa",  "Bot_Va",  "Bot_Rh",  "Bot_Bh",  "Bot_Lih",
                                           "Bot_Lkh", "Bot_Lah", "Bot_Vkh", "Bot_Sah", "Bot_Vah",
                                           "Button1", "Button2", "Bot_B"};
    std::vector<QString> order = {form->Bot_B->objectName()};
    QWidget* widget = form->Bot_B;
    // The focus chain is circular and Bot_B itself passes the filter, so every round adds at least
    // one name and the loop ends even if other stops are missing; the comparison then fails.
    while (order.size() < expected.size()) {
        widget = widget->nextInFocusChain();
        // The chain also holds widgets that Tab passes over, such as labels and the tool buttons
        // with Qt::NoFocus, so these are left out here.
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(form.get())) {
            order.push_back(widget->objectName());
        }
    }
    EXPECT_EQ(order, expected);

    // Entering a field from the keyboard selects its whole text.
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form->Bot_B, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->Bot_Li);
    EXPECT_EQ(form->Bot_Li->selectedText(), "220");
}

TEST_F(MainWindowTest, ColoursFollowTheGroups) {
    // Inside this lambda the parameter role hides the function role(); the expected values outside
    // it still come from the function.
    const auto colour = [](const QWidget* widget, QPalette::ColorRole role) {
        return widget->palette().color(role).rgb();
    };
    EXPECT_EQ(colour(form->Bot_B, QPalette::Base), role(ColourRole::FirstFieldGround));
    EXPECT_EQ(colour(form->Bot_B, QPalette::Text), role(ColourRole::Wing));
    EXPECT_EQ(colour(form->Bot_Rh, QPalette::Text), role(ColourRole::Gap));
    EXPECT_EQ(colour(form->Bot_Vah, QPalette::Text), role(ColourRole::Tailplane));
    EXPECT_EQ(colour(form->Lab_Lmt, QPalette::WindowText), role(ColourRole::Wing));
    EXPECT_EQ(colour(form->Lab_Emdeda, QPalette::WindowText), role(ColourRole::Tailplane));
    EXPECT_EQ(colour(form->Lab_Rhe, QPalette::WindowText), role(ColourRole::Total));
    EXPECT_EQ(colour(form->Lab_fname, QPalette::WindowText), role(ColourRole::FileName));
    for (const QLabel* box : {form->Lab_St, form->Lab_Stabh}) {
        EXPECT_EQ(colour(box, QPalette::Window), role(ColourRole::ResultGround))
            << box->objectName().toStdString();
    }
    EXPECT_EQ(colour(form->Lab_fname, QPalette::Window), role(ColourRole::FileNameGround));
    for (const QLabel* box : {form->Lab_Stabv, form->Lab_Stabh, form->Lab_Rsp2, form->Lab_Rsp1}) {
        EXPECT_TRUE(box->font().bold()) << box->objectName().toStdString();
    }
    EXPECT_FALSE(form->Lab_Xnplm->font().bold());
}

TEST_F(MainWindowTest, TextsFitTheirBoxes) {
    const QFont font = kelvane::windowFont();
    EXPECT_EQ(font.pixelSize(), 11);
    // Ties the 11 pixel font to the 35 pixel boxes: a font that runs wider would cut off an
    // ordinary result.
    EXPECT_LE(QFontMetrics(font).horizontalAdvance("215.0"), 35);
    for (const kelvane::ResultLabel id : kelvane::allResultLabels) {
        const std::string name(kelvane::resultLabelName(id));
        // startResults is const, so at() is used; it throws for a name that has no text instead of
        // adding an empty one, which would always fit.
        const QString& text = startResults.at(name);
        const QLabel* box = form->resultLabel(id);
        EXPECT_LE(QFontMetrics(box->font()).horizontalAdvance(text), box->width()) << name;
    }
    // Each row caption ends before the first box of its row.
    const std::pair<const QLabel*, const QLabel*> rows[] = {
        {form->Label5, form->Lab_Lmt},    {form->Label8, form->Lab_Rnpt},
        {form->Label9, form->Lab_Xnplm},  {form->Label11, form->Lab_Emdeda},
        {form->Label12, form->Lab_Stabv}, {form->Label13, form->Lab_Stabh},
    };
    for (const auto& [caption, box] : rows) {
        EXPECT_LE(caption->geometry().right(), box->geometry().left())
            << caption->objectName().toStdString();
    }
}

TEST_F(MainWindowTest, TextWiderThanItsBoxShowsItsMiddle) {
    const QString text = "123456.0";
    form->Lab_St->setText(text);
    const int overflow = QFontMetrics(form->Lab_St->font()).horizontalAdvance(text) - 35;
    // Without a clear overflow nothing would be cut off and the comparison below would prove
    // little.
    ASSERT_GT(overflow, 4);

    // The same text centred in a box wider by an even number of pixels.
    QLabel wide(text);
    // Font, palette, fill and alignment match those of the box, so that the width is the only
    // difference between the two pictures.
    wide.setFont(form->Lab_St->font());
    wide.setPalette(form->Lab_St->palette());
    wide.setAutoFillBackground(true);
    wide.setAlignment(Qt::AlignCenter);
    // Adding twice the margin keeps odd widths odd, so centring rounds alike in both labels. With
    // an overflow of 10, the margin is 16 and the wide label 67 pixels. The 45 pixel text then
    // starts at 11, which is -5 once the margin is taken off, just as (35 - 45) / 2 gives in the
    // narrow box.
    const int margin = overflow + 6;
    wide.setFixedSize(35 + 2 * margin, 13);

    // Both pictures are brought to one pixel format, as QImage's == also compares formats.
    const QImage box = form->Lab_St->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage middle =
        wide.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(margin, 0, 35, 13);
    EXPECT_EQ(box, middle);
    // Text reaches both edges of the box.
    const auto columnHasInk = [&](int x) {
        for (int y = 0; y < box.height(); ++y) {
            if (box.pixel(x, y) != role(ColourRole::ResultGround)) {
                return true;
            }
        }
        return false;
    };
    // Two columns are allowed at each edge because a glyph may have a blank column at its side or
    // a gap may fall there.
    EXPECT_TRUE(columnHasInk(0) || columnHasInk(1));
    EXPECT_TRUE(columnHasInk(33) || columnHasInk(34));
}

// In RGB32 every pixel reads back as opaque, so alpha cannot spoil a comparison with role().
QImage picture(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(MainWindowTest, ResultBoxesArePlainLabelsOnAFilledGround) {
    for (const kelvane::ResultLabel id : kelvane::allResultLabels) {
        const QLabel* box = form->resultLabel(id);
        const std::string name(kelvane::resultLabelName(id));
        ASSERT_NE(box, nullptr) << name;
        // A label of Qt's own, so that it shows its text as every label does.
        EXPECT_EQ(box->metaObject(), &QLabel::staticMetaObject) << name;
        // A child label leaves its ground to its parent unless this is set, and the ResultGround
        // colour in its palette would then not be seen.
        EXPECT_TRUE(box->autoFillBackground()) << name;
        EXPECT_EQ(box->alignment(), Qt::AlignCenter) << name;
        EXPECT_EQ(box->font().family(), kelvane::windowFont().family()) << name;
        EXPECT_EQ(box->font().pixelSize(), 11) << name;
    }
}

// The text is UTF-8; the name stands for it in the test output, where blank or empty texts could
// not be told apart.
struct BoxText {
    const char* name;
    const char* text;
};

// Googletest finds this overload by argument-dependent lookup. Without it, the parameter would be
// printed as raw bytes, here pointer values that can change from run to run.
void PrintTo(const BoxText& c, std::ostream* out) {
    *out << c.name;
}

class ResultBoxPicture : public ::testing::TestWithParam<BoxText> {
protected:
    // The start writes its own results into the boxes, so it has to be over before a test sets
    // other texts.
    void SetUp() override { form.show(); }

    ErrorRecorder errors;
    TForm1 form;
};

// Whether each channel of a pixel lies between the ground's and the text's:
// the text drawn over the ground, smoothed or not, but in no other colour.
bool isMixOf(QRgb pixel, QRgb ground, QRgb text) {
    // min and max are needed because a text channel may lie below or above the ground's. Between a
    // ground of 192 and a text of 0, 100 passes and 200 does not.
    const auto between = [](int value, int a, int b) {
        return value >= std::min(a, b) && value <= std::max(a, b);
    };
    return between(qRed(pixel), qRed(ground), qRed(text)) &&
           between(qGreen(pixel), qGreen(ground), qGreen(text)) &&
           between(qBlue(pixel), qBlue(ground), qBlue(text));
}

// Sum of the differences in the three channels, from 0 for equal colours to 765 for black against
// white; alpha is left out. From (192, 192, 192) to (0, 0, 255) it is 192 + 192 + 63 = 447.
int distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

TEST_P(ResultBoxPicture, ShowsItsTextCentredInItsColourOnSilver) {
    const QString text = QString::fromUtf8(GetParam().text);
    const QRgb silver = role(ColourRole::ResultGround);
    // Plain and bold, wide and narrow, in each text colour.
    for (QLabel* box :
         {form.Lab_St, form.Lab_Emdeda, form.Lab_Rhe, form.Lab_Rsp1, form.Lab_Stabv}) {
        const std::string name = box->objectName().toStdString();
        box->setText(text);
        const QImage image = picture(*box);
        ASSERT_EQ(image.size(), box->size()) << name;
        const QRgb colour = box->palette().color(QPalette::WindowText).rgb();

        QRect ink;
        // Starts at distance 0 from silver, so the first pixel of ink replaces it.
        QRgb strongest = silver;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (pixel == silver) {
                    continue;
                }
                // ASSERT leaves the whole test at the first wrong pixel, where EXPECT could report
                // hundreds of them.
                ASSERT_TRUE(isMixOf(pixel, silver, colour))
                    << name << " at " << x << "," << y << ": "
                    << QColor(pixel).name().toStdString();
                // Uniting with a null rectangle gives the other one, so ink grows from nothing
                // into the bounding box of all pixels that are not ground.
                ink |= QRect(x, y, 1, 1);
                if (distance(pixel, silver) > distance(strongest, silver)) {
                    strongest = pixel;
                }
            }
        }
        // Blank and empty texts must leave pure ground. They go no further, as the checks below
        // need some ink to measure.
        if (text.trimmed().isEmpty()) {
            EXPECT_TRUE(ink.isNull()) << name;
            continue;
        }
        ASSERT_FALSE(ink.isNull()) << name;
        // Smoothing may keep thin strokes from reaching the full text colour, so the strongest
        // pixel only has to be nearer to it than to silver.
        EXPECT_LT(distance(strongest, colour), distance(strongest, silver)) << name;

        // Inside the text's own width, centred in the box (a pixel of
        // overhang either side).
        const int advance = QFontMetrics(box->font()).horizontalAdvance(text);
        // Negative when the text is wider than the box. In a 35 pixel box an advance of 20 gives
        // 7.5, so ink may lie from 6.5 to 28.5; an advance of 45 gives -5.
        const double left = (box->width() - advance) / 2.0;
        EXPECT_GE(ink.left(), left - 1) << name;
        // QRect::right() is the last column inside the rectangle, hence the + 1 to get the edge
        // behind it.
        EXPECT_LE(ink.right() + 1, left + advance + 1) << name;
        if (advance > box->width()) {
            // Cut off at both sides: only the middle shows.
            EXPECT_GE(ink.right(), box->width() - 2) << name;
            // A leading blank takes up width without ink and may be what shows at the left edge,
            // so such texts are excused from this check.
            if (!text.startsWith(' ')) {
                EXPECT_LE(ink.left(), 1) << name;
            }
        }
    }
}

// Every text goes through all five boxes of the test. The umlaut is written as its UTF-8 bytes,
// and the blank after it also ends the hex escape, which would otherwise take in any hex digit
// that followed.
INSTANTIATE_TEST_SUITE_P(
    Texts, ResultBoxPicture,
    ::testing::Values(BoxText{"Area", " 28.0"}, BoxText{"Chord", "215.0"},
                      BoxText{"DownWash", "0.441"}, BoxText{"Margin", " 8"},
                      BoxText{"Negative", "-12.3"}, BoxText{"Zero", "  0.0"},
                      BoxText{"Ones", "11111"}, BoxText{"MixedPairs", "7-1.1-7.4"},
                      BoxText{"WiderThanTheBox", "123456.0"},
                      BoxText{"WiderByAnOddWidth", "-98765432.1"},
                      BoxText{"FarWider", "1234567890123456789.5"}, BoxText{"Blanks", "   "},
                      BoxText{"NotANumber", "Nan"}, BoxText{"PlusInfinity", "+Inf"},
                      BoxText{"MinusInfinity", "-Inf"}, BoxText{"Exponent", " 1.2E+0036"},
                      BoxText{"Umlaut", "\xc3\xa4 1.5"}, BoxText{"Empty", ""}));

TEST_F(MainWindowTest, SmallerClientGetsScrollBarsButTheToolBarSpansIt) {
    auto* scrollArea = form->findChild<QScrollArea*>();
    ASSERT_NE(scrollArea, nullptr);
    EXPECT_FALSE(scrollArea->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scrollArea->verticalScrollBar()->isVisible());

    // The user sizes a window that is on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->resize(400, 300);
    // Handles the events that the resize has queued, so that scroll bars and tool bar are in their
    // new state when checked.
    QApplication::processEvents();
    EXPECT_TRUE(scrollArea->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(scrollArea->verticalScrollBar()->isVisible());
    EXPECT_EQ(form->ToolBar1->width(), form->centralWidget()->width());
    // Fields keep their designed size in a small window; they are scrolled, not squeezed.
    EXPECT_EQ(form->Bot_B->size(), QSize(41, 21));
}

TEST_F(MainWindowTest, WindowCarriesTheDesignedTitleAndMenu) {
    EXPECT_EQ(form->windowTitle(), "Kelvane V2.3");
    EXPECT_FALSE(form->windowIcon().isNull());
    // Converted on both sides, since the way through a pixmap may change the image's format and ==
    // would then fail on equal pictures.
    EXPECT_EQ(form->Image1->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              kelvane::schematicImage().convertToFormat(QImage::Format_RGB32));
    std::vector<QString> captions;
    // Flattens the menu bar in reading order, each top entry followed by the items of its menu, if
    // it has one. The order of the expected list therefore checks the order of the items too.
    for (const QAction* action : form->MainMenu1->actions()) {
        captions.push_back(action->text());
        if (action->menu() != nullptr) {
            for (const QAction* item : action->menu()->actions()) {
                captions.push_back(item->text());
                EXPECT_TRUE(item->shortcut().isEmpty());
            }
        }
    }
    EXPECT_EQ(captions, (std::vector<QString>{"File", "&Load", "&Save", "&Save as", "&Print",
                                              "Help", "About"}));
    EXPECT_EQ(form->LoadButton->toolTip(), "File open");
    EXPECT_EQ(form->SaveButton->toolTip(), "File save as");
    EXPECT_EQ(form->Button1->toolTip(), "german version");
    EXPECT_EQ(form->Button2->toolTip(), "english version");
    // Keeps the button out of the tab order and lets the field being edited keep the focus when
    // the button is clicked.
    EXPECT_EQ(form->LoadButton->focusPolicy(), Qt::NoFocus);
}

TEST_F(MainWindowTest, EachCommandIsOneActionForItsMenuItemAndToolButton) {
    // Sharing one QAction means that a change to it, such as disabling it, reaches menu item and
    // button together. The load button runs Load1, the save button Saveas1.
    EXPECT_EQ(form->LoadButton->defaultAction(), form->Load1);
    EXPECT_EQ(form->SaveButton->defaultAction(), form->Saveas1);
    const QList<QAction*> items = form->File1->actions();
    EXPECT_TRUE(items.contains(form->Load1) && items.contains(form->Saveas1));
    // The buttons show their pictures only, the menu items their captions only.
    for (const QToolButton* button : {form->LoadButton, form->SaveButton}) {
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_EQ(button->iconSize(), QSize(16, 16));
        EXPECT_FALSE(button->defaultAction()->isIconVisibleInMenu());
        // The access letter stays the menu's: the button has no shortcut.
        EXPECT_TRUE(button->shortcut().isEmpty());
    }
    // ARGB32 keeps the alpha channel, so the transparent parts of the picture are compared as
    // well.
    EXPECT_EQ(
        form->LoadButton->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32),
        kelvane::folderImage());
}

struct TitleCase {
    const char* path;
    const char* title;
};

// Names the case by its path, in plain letters.
void PrintTo(const TitleCase& c, std::ostream* out) {
    // The cast matters for the bytes of an umlaut: where char is signed they are negative, and
    // std::isalnum is undefined for such values. As an example, "/x/.hidden" is printed as
    // "_x__hidden".
    for (const char* p = c.path; *p != '\0'; ++p) {
        *out << (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
    }
}

// Holds no window, as applicationTitle works on the path alone.
class ApplicationTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(ApplicationTitle, IsTheFileNameUpToItsFirstFullStop) {
    EXPECT_EQ(kelvane::applicationTitle(QString::fromUtf8(GetParam().path)),
              QString::fromUtf8(GetParam().title));
}

// The cases fix these rules: a full stop in a folder's name does not count
// ("/my.tools/prog.tar.gz" gives "prog"), the first letter keeps its case while the rest become
// small ("KELVANE" gives "Kelvane", "kELVANE" gives "kelvane"), and a name that begins with a full
// stop gives an empty title.
INSTANTIATE_TEST_SUITE_P(Paths, ApplicationTitle,
                         ::testing::Values(TitleCase{"/usr/bin/kelvane", "kelvane"},
                                           TitleCase{"/opt/KELVANE.EXE", "Kelvane"},
                                           TitleCase{"/home/u/kELVANE", "kelvane"},
                                           TitleCase{"/my.tools/prog.tar.gz", "prog"},
                                           TitleCase{"/x/ÄRGER", "Ärger"},
                                           TitleCase{"/x/.hidden", ""}));

} // namespace
