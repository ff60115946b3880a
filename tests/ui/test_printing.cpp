// File > Print: the dialog's answers, the printer errors and the printed page.
#include "ui/printing.h"

#include "tests/support/errorrecorder.h"
#include "ui/tform1.h"

#include <QAction>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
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
    QPrinter::PrinterState printerState(const QPrinter&) const override { return state; }

    bool defaultPrinter = true;
    QPrinter::PrinterState state = QPrinter::Idle;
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

    // Prints from the menu onto a PDF printer of `resolution`; the file's
    // bytes, and the printer as the print left it.
    QByteArray printedPdf(int resolution, std::unique_ptr<QPrinter>* used = nullptr) {
        const QString path = folder.filePath("page.pdf");
        auto printer = pdfPrinter(path, resolution);
        printDialog->answer = printer.get();
        form->Print1->trigger();
        printDialog->answer = nullptr;
        if (used != nullptr)
            *used = std::move(printer);
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    ErrorRecorder errors;
    QTemporaryDir folder;
    AnsweredPrintDialog* printDialog = nullptr;
    std::unique_ptr<TForm1> form;
};

TEST_F(PrintTest, ConfirmedDialogPrintsOnePageWithTheClientArea) {
    std::unique_ptr<QPrinter> printer;
    const QByteArray pdf = printedPdf(1200, &printer);
    ASSERT_TRUE(errors.texts.empty());
    EXPECT_EQ(printDialog->shown, 1);
    EXPECT_EQ(pdf.count("/Type /Page\n"), 1);
    // The page's origin is the printable area's corner, which on a PDF page
    // is the paper's own, not Qt's default margin in from it.
    EXPECT_EQ(printer->pageRect(QPrinter::DevicePixel).topLeft(), QPointF(0, 0));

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

// A queue that is stopped or in error takes the job without a word and
// prints nothing; the state is checked before the job.
TEST_F(PrintTest, PrinterThatCannotTakeTheJobIsInvalid) {
    for (const QPrinter::PrinterState state : {QPrinter::Error, QPrinter::Aborted}) {
        errors.texts.clear();
        const auto printer = pdfPrinter(folder.filePath("page.pdf"), 300);
        printDialog->answer = printer.get();
        printDialog->state = state;
        form->Print1->trigger();
        ASSERT_EQ(errors.texts.size(), 1U) << state;
        EXPECT_EQ(errors.texts[0], QString::fromUtf8("Ausgewählter Drucker ist ungültig."));
        EXPECT_TRUE(QDir(folder.path()).isEmpty());
    }
    errors.texts.clear();
    printDialog->state = QPrinter::Active; // busy with another job: this one waits its turn
    const auto printer = pdfPrinter(folder.filePath("page.pdf"), 300);
    printDialog->answer = printer.get();
    form->Print1->trigger();
    EXPECT_TRUE(errors.texts.empty());
    EXPECT_TRUE(QFile::exists(folder.filePath("page.pdf")));
}

TEST_F(PrintTest, TheImageIsStoredWithoutLoss) {
    const QByteArray pdf = printedPdf(600);
    ASSERT_TRUE(errors.texts.empty());
    EXPECT_TRUE(pdf.contains("/Subtype /Image"));
    EXPECT_FALSE(pdf.contains("/DCTDecode")) << "stored as JPEG";
}

TEST(PrintDialog, OffersNoPageRanges) {
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    QPrintDialog dialog(&printer);
    kelvane::limitPrintDialog(dialog);
    EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintPageRange));
    EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintToFile));
    dialog.show();
    // "Pages from/to" and "Pages" lie in the range group, "Page Set" beside it.
    for (const char* name : {"gbPrintRange", "pageSetCombo", "pageSetLabel"}) {
        const auto* widget = dialog.findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_TRUE(widget->isHidden()) << name;
    }
    dialog.hide();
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
