// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line calculator must show what the window shows: the same file
// loaded in both gives the same field texts, label texts and error message,
// and saving it again the same bytes.
#include "app/calccli.h"
#include "tests/support/answereddialog.h"
#include "tests/support/errorrecorder.h"
#include "tests/support/tempfolder.h"
#include "ui/errorbox.h"
#include "ui/tform1.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Each case's bytes go to a file that a Calculator and a TForm1 both load. The window is driven
// through its own click handlers, with dialogs that answer with prepared paths, and its widget
// texts are then compared with the calculator's stored strings. Both sides also save, and the two
// saved files are compared with each other, not with the input. Form1 has to point at the local
// form while the handlers run and is reset before the form is destroyed.
struct FileCase {
    const char* name;
    const char* bytes;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failure prints the case name.
void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowAndCalculator : public ::testing::TestWithParam<FileCase> {};

TEST_P(WindowAndCalculator, ShowTheSameAfterLoadingTheSameFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath("design.dat").toStdString();
    kelvane::testing::writeBytes(path, GetParam().bytes);

    kelvane::cli::Calculator calculator;
    calculator.load(path);
    calculator.recalculate();

    // Declared before the form, so the recorder is destroyed after it.
    ErrorRecorder errors;
    TForm1 form;
    Form1 = &form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Clear every label so that only what the loaded file's recalculation
    // wrote can match.
    for (const kelvane::ResultLabel id : kelvane::allResultLabels) {
        form.resultLabel(id)->setText(QStringLiteral("-"));
    }
    // Drops anything recorded while the form was shown; the count of exactly one error further
    // down starts here.
    errors.texts.clear();
    auto open = std::make_unique<kelvane::testing::AnsweredDialog>();
    open->answers = {path};
    form.OpenDialog1 = std::move(open);
    kelvane::guarded([&] { form.Load1Click(&form); });
    const std::string windowSaved = folder.filePath("window.dat").toStdString();
    auto save = std::make_unique<kelvane::testing::AnsweredDialog>();
    save->answers = {windowSaved};
    form.SaveDialog1 = std::move(save);
    // Saving is done after a failed recalculation too, so the fault cases also compare saved
    // bytes.
    kelvane::guarded([&] { form.Saveas1Click(&form); });
    Form1 = nullptr;
    const std::string calculatorSaved = folder.filePath("calculator.dat").toStdString();
    calculator.save(calculatorSaved);
    EXPECT_EQ(kelvane::testing::readBytes(calculatorSaved),
              kelvane::testing::readBytes(windowSaved));

    for (const kelvane::Parameter id : kelvane::allParameters) {
        EXPECT_EQ(form.field(id)->text().toStdString(), calculator.fields[kelvane::fileIndex(id)])
            << kelvane::parameterName(id);
    }
    for (const kelvane::ResultLabel id : kelvane::allResultLabels) {
        // A null pointer means the calculator did not write this label; the window must then still
        // show the "-" set before loading.
        const std::string* written = calculator.label(id);
        EXPECT_EQ(form.resultLabel(id)->text().toStdString(), written ? *written : "-")
            << kelvane::resultLabelName(id);
    }
    if (calculator.error) {
        ASSERT_EQ(errors.texts.size(), 1U);
        EXPECT_EQ(errors.texts.front().toStdString(), *calculator.error);
    } else {
        EXPECT_TRUE(errors.texts.empty());
    }
}

// A full file has fifteen lines; three_lines and no_span_wing_fault stop after the third. The
// names become test name suffixes, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, WindowAndCalculator,
    ::testing::Values(
        FileCase{"start", "1300\r\n   0\r\n 220\r\n 210\r\n   0\r\n -30\r\n   0\r\n 415\r\n  50\r\n"
                          " 160\r\n 110\r\n  40\r\n  20\r\n  30\r\n 360\r\n"},
        FileCase{"kinked_with_lf_ends", "1500\n300\n240\n200\n120\n-20\n40\n500\n60\n170\n120\n"
                                        "50\n20\n30\n420\n"},
        FileCase{"tailless_with_fractions", "1700.4\r\n250\r\n280.5\r\n230\r\n150\r\n-10\r\n"
                                            "25\r\n0\r\n50\r\n160\r\n110\r\n40\r\n20\r\n30\r\n"
                                            "360\r\n"},
        FileCase{"three_lines", "1300\r\n0\r\n220\r\n"},
        FileCase{"no_span_wing_fault", "0\r\n0\r\n220\r\n"},
        FileCase{"tail_fault_after_wing", "1300\r\n0\r\n220\r\n210\r\n0\r\n-30\r\n0\r\n415\r\n"
                                          "50\r\n0\r\n0\r\n0\r\n20\r\n30\r\n360\r\n"}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

} // namespace
