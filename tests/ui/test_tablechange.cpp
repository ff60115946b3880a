// SPDX-License-Identifier: GPL-3.0-or-later
// The main window and kelvane-calc's grid from a table with one result row
// and one language more than the shipped one: the new row, its caption and
// its box, the moved preview, the taller window and the third language's
// button all appear with no change in their code, and a table that lacks a
// component the window declares is refused.
#include "ui/tform1.h"

#include "app/calccli.h"
#include "graphics/colours.h"
#include "tests/support/changedtable.h"
#include "tests/support/layoutcheck.h"
#include "tests/support/workedexample.h"
#include "ui/pictures.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvane {
namespace {

using testing::changedTable;

QRect clientRect(const TForm1& form, const QWidget* widget) {
    return {widget->mapTo(form.centralWidget(), QPoint(0, 0)), widget->size()};
}

QString utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

class ChangedWindow : public ::testing::Test {
protected:
    void SetUp() override {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    template <typename Widget = QWidget> Widget* widget(std::string_view name) const {
        return form->findChild<Widget*>(utf8(name));
    }

    std::unique_ptr<TForm1> form = std::make_unique<TForm1>(nullptr, changedTable());
};

TEST_F(ChangedWindow, ShowsTheNewRowUnderTheGridAndTheGrownWindow) {
    auto* box = widget<QLabel>(testing::checkRowBox);
    auto* caption = widget<QLabel>(testing::checkRowCaption);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(clientRect(*form, box), QRect(560, 208, 35, 13));
    EXPECT_EQ(clientRect(*form, caption).topLeft(), QPoint(304, 208));
    EXPECT_EQ(caption->text(), "check row:");
    EXPECT_EQ(box->palette().color(QPalette::WindowText).rgb(),
              qRgbOf(colourOf(ColourRole::Total)));
    EXPECT_EQ(box->palette().color(QPalette::Window).rgb(),
              qRgbOf(colourOf(ColourRole::ResultGround)));
    // The new box shows the lever arm beside its own box.
    const std::string_view leverArm = testing::startLabelTexts[writeIndex(ResultLabel::Rhe)];
    EXPECT_EQ(box->text(), utf8(leverArm));
    EXPECT_EQ(form->Lab_Rhe->text(), utf8(leverArm));
    EXPECT_EQ(form->resultLabel(ResultLabel::Rhe), form->Lab_Rhe);

    // The preview and the window's bottom move down by one row.
    EXPECT_EQ(clientRect(*form, form->Image2), QRect(312, 224, 272, 192));
    EXPECT_EQ(form->frameGeometry(), QRect(262, 155, 611, 448 + 16));
}

// The layout check on the widgets as the window shows them, in the client
// the window got: labels as wide as their texts in the window's font.
TEST_F(ChangedWindow, PassesTheLayoutCheckAsShown) {
    WindowLayout design = changedTable().mainWindow();
    ASSERT_GE(form->centralWidget()->height(), design.clientHeight);
    ASSERT_GE(form->centralWidget()->width(), design.clientWidth);
    design.clientWidth = form->centralWidget()->width();
    std::vector<testing::ControlRect> shown;
    for (const ControlLayout& control : design.controls) {
        const QWidget* w = widget(control.name);
        ASSERT_NE(w, nullptr) << control.name;
        const QRect r = clientRect(*form, w);
        shown.push_back({control.name, r.left(), r.top(), r.width(), r.height()});
    }
    EXPECT_THAT(testing::layoutFaults(design, shown), ::testing::IsEmpty());
}

TEST_F(ChangedWindow, TheThirdLanguageButtonSetsItsColumnOfCaptions) {
    auto* french = widget<QPushButton>(testing::frenchButton);
    ASSERT_NE(french, nullptr);
    EXPECT_EQ(clientRect(*form, french), QRect(161, 2, 55, 22));
    EXPECT_EQ(french->text(), "français");
    EXPECT_EQ(french->toolTip(), "french version");
    EXPECT_EQ(form->Button2->nextInFocusChain(), french);

    QTest::mouseClick(french, Qt::LeftButton);
    EXPECT_EQ(form->Label1->text(), "aile :");
    EXPECT_EQ(form->Label14->text(), "toutes les mesures en millimètres");
    EXPECT_EQ(widget<QLabel>(testing::checkRowCaption)->text(), "ligne de contrôle :");
    EXPECT_EQ(form->windowTitle(), "Kelvane V2.3");

    // The design's buttons set the new row's caption too.
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_EQ(form->Label1->text(), "Tragfläche:");
    EXPECT_EQ(widget<QLabel>(testing::checkRowCaption)->text(), "Prüfzeile:");
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         from = end + 1, end = text.find('\n', from)) {
        lines.push_back(text.substr(from, end - from));
    }
    return lines;
}

TEST_F(ChangedWindow, TheCalculatorPrintsTheNewRowAsTheWindowShowsIt) {
    cli::Calculator calculator;
    calculator.recalculate();
    const QString shown = widget<QLabel>(testing::checkRowBox)->text().trimmed();
    ASSERT_FALSE(shown.isEmpty());
    const auto row = [&](Language language) {
        const std::vector<std::string> lines =
            linesOf(cli::resultGrid(calculator, language, changedTable()));
        return lines.empty() ? std::string() : lines.back();
    };
    using ::testing::EndsWith;
    using ::testing::StartsWith;
    EXPECT_THAT(row(Language::English), StartsWith("check row: "));
    EXPECT_THAT(row(Language::English), EndsWith(" " + shown.toStdString()));
    EXPECT_THAT(row(Language::German), StartsWith("Prüfzeile: "));
    EXPECT_THAT(row(testing::french), StartsWith("ligne de contrôle : "));
    const std::vector<std::string> french =
        linesOf(cli::resultGrid(calculator, testing::french, changedTable()));
    ASSERT_FALSE(french.empty());
    EXPECT_THAT(french.front(), ::testing::AllOf(::testing::HasSubstr("aile :"),
                                                 ::testing::HasSubstr("empennage :")));
    // The shipped table has no such row.
    EXPECT_THAT(linesOf(cli::resultGrid(calculator, Language::English)).back(),
                StartsWith("centre of gravity by stab.:"));
}

// Each case takes from the table a component the window declares.
TEST(WindowFromTable, RefusesATableWithoutAComponentTheWindowDeclares) {
    const struct {
        const char* name;
        void (*change)(TableData&);
        const char* missing;
    } cases[] = {
        {"no Help menu", [](TableData& d) { d.menuBar.menus.pop_back(); }, "Help1, about1"},
        {"the last row's \"%:\" renamed",
         [](TableData& d) { d.grid.back().percentLabel = "Label99"; }, "Label16"},
    };
    for (const auto& c : cases) {
        TableData data = shippedTableData();
        c.change(data);
        const WindowTable table(std::move(data));
        try {
            TForm1 form(nullptr, table);
            ADD_FAILURE() << c.name << ": built";
        } catch (const std::logic_error& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.missing)) << c.name;
        }
    }
}

} // namespace
} // namespace kelvane
