// File > Print: the dialog's answers, the printer errors and the printed page.
#include "ui/printing.h"

#include "tests/support/errorrecorder.h"
#include "ui/tform1.h"

#include <QAction>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

namespace {

class AnsweredPrintDialog : public kelvane::PrintDialogPort {
public:
    bool hasDefaultPrinter() const override { return defaultPrinter; }
    QPrinter* execute() override {
        ++shown;
        return answer;
    }

    bool defaultPrinter = true;
    QPrinter* answer = nullptr; // nullptr: the user cancels
    int shown = 0;
};

// Where and how large the page's image was drawn, in printer pixels, and the
// size of the image itself.
struct DrawnImage {
    double x, y, width, height;
    int imageWidth, imageHeight;
};

// Qt writes each page's content as one deflated stream; an image is drawn as
// "sx 0 0 sy tx ty cm W 0 0 -H 0 H cm /ImN Do" in printer pixels.
std::optional<DrawnImage> drawnImage(const QByteArray& pdf) {
    static const QRegularExpression drawing(
        R"(([\d.]+) 0 0 ([\d.]+) ([-\d.]+) ([-\d.]+) cm\s+(\d+) 0 0 -(\d+) 0 \d+ cm /Im\d+\s+Do)");
    for (qsizetype start = pdf.indexOf("stream\n"); start >= 0;
         start = pdf.indexOf("stream\n", start + 1)) {
        const qsizetype end = pdf.indexOf("endstream", start);
        const qsizetype dictionary = pdf.lastIndexOf("<<", start);
        if (!pdf.mid(dictionary, start - dictionary).contains("/FlateDecode")) {
            continue;
        }
        QByteArray deflated = pdf.mid(start + 7, end - start - 7);
        // qUncompress wants the expected length in front; it grows as needed.
        deflated.prepend(QByteArray::fromHex("00100000"));
        const auto match = drawing.match(QString::fromLatin1(qUncompress(deflated)));
        if (match.hasMatch()) {
            const int w = match.captured(5).toInt();
            const int h = match.captured(6).toInt();
            return DrawnImage{match.captured(3).toDouble(),
                              match.captured(4).toDouble(),
                              match.captured(1).toDouble() * w,
                              match.captured(2).toDouble() * h,
                              w,
                              h};
        }
    }
    return std::nullopt;
}

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto dialog = std::make_unique<AnsweredPrintDialog>();
        printDialog = dialog.get();
        form = std::make_unique<TForm1>();
        form->PrintDialog = std::move(dialog);
        form->show();
        ASSERT_TRUE(folder.isValid());
    }

    // A printer that writes PDF into `path`.
    std::unique_ptr<QPrinter> pdfPrinter(const QString& path, int resolution) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        printer->setResolution(resolution);
        return printer;
    }

    ErrorRecorder errors;
    QTemporaryDir folder;
    AnsweredPrintDialog* printDialog = nullptr;
    std::unique_ptr<TForm1> form;
};

TEST_F(PrintTest, ConfirmedDialogPrintsOnePageWithTheClientArea) {
    const QString path = folder.filePath("page.pdf");
    const auto printer = pdfPrinter(path, 1200);
    printDialog->answer = printer.get();
    form->Print1->trigger();
    ASSERT_TRUE(errors.texts.empty());
    EXPECT_EQ(printDialog->shown, 1);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_EQ(pdf.count("/Type /Page\n"), 1);

    // The client area (tool bar and controls, no menu bar), drawn at the
    // printable area's top-left, 1200/96 printer pixels per window pixel.
    const QSize client = form->centralWidget()->size();
    ASSERT_LT(client.height(), form->height());
    const auto drawn = drawnImage(pdf);
    ASSERT_TRUE(drawn.has_value());
    EXPECT_EQ(drawn->imageWidth, client.width());
    EXPECT_EQ(drawn->imageHeight, client.height());
    EXPECT_EQ(drawn->x, 0);
    EXPECT_EQ(drawn->y, 0);
    EXPECT_NEAR(drawn->width, kelvane::mulDivRound(client.width(), 1200, 96), 0.01);
    EXPECT_NEAR(drawn->height, kelvane::mulDivRound(client.height(), 1200, 96), 0.01);
}

TEST_F(PrintTest, CancelledDialogPrintsNothing) {
    form->Print1->trigger();
    EXPECT_EQ(printDialog->shown, 1);
    EXPECT_TRUE(errors.texts.empty());
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(PrintTest, WithoutDefaultPrinterNoDialogOpens) {
    printDialog->defaultPrinter = false;
    form->Print1->trigger();
    EXPECT_EQ(printDialog->shown, 0);
    ASSERT_EQ(errors.texts.size(), 1U);
    EXPECT_EQ(errors.texts[0], QString::fromUtf8("Zur Zeit ist kein Standard-Drucker gewählt."));
}

TEST_F(PrintTest, PrinterThatCannotStartAJobIsInvalid) {
    const auto printer = pdfPrinter(folder.filePath("missing/folder/page.pdf"), 300);
    printDialog->answer = printer.get();
    form->Print1->trigger();
    ASSERT_EQ(errors.texts.size(), 1U);
    EXPECT_EQ(errors.texts[0], QString::fromUtf8("Ausgewählter Drucker ist ungültig."));
}

struct MulDivCase {
    int a, b, c, expected;
};

void PrintTo(const MulDivCase& c, std::ostream* out) {
    *out << c.a << "*" << c.b << "/" << c.c;
}

class MulDivRound : public ::testing::TestWithParam<MulDivCase> {};

TEST_P(MulDivRound, RoundsToNearestWithHalvesAwayFromZero) {
    const MulDivCase& c = GetParam();
    EXPECT_EQ(kelvane::mulDivRound(c.a, c.b, c.c), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MulDivRound,
                         ::testing::Values(MulDivCase{603, 1200, 96, 7538},
                                           MulDivCase{402, 300, 96, 1256},
                                           MulDivCase{603, 600, 96, 3769},
                                           MulDivCase{-603, 1200, 96, -7538}));

} // namespace
