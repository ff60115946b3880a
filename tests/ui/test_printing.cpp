// SPDX-License-Identifier: GPL-3.0-or-later
// File > Print: the dialog's answers, the printer errors and the printed page.
#include "ui/printing.h"

#include "tests/support/errorrecorder.h"
#include "ui/tform1.h"

#include <QAction>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>

// Rectangles in failure messages as corner and size.
void PrintTo(const QRect& rect, std::ostream* out) {
    *out << "(" << rect.x() << ", " << rect.y() << ") " << rect.width() << " x " << rect.height();
}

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

// The smallest rectangle that holds every pixel painted on a transparent page.
QRect paintedRect(const QImage& page) {
    int left = page.width(), top = page.height(), right = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            if (qAlpha(line[x]) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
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
        if (used != nullptr) {
            *used = std::move(printer);
        }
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
    // The one image on it is the client area (tool bar and controls, no menu bar).
    const QSize client = form->centralWidget()->size();
    ASSERT_LT(client.height(), form->height());
    EXPECT_EQ(pdf.count("/Subtype /Image"), 1);
    EXPECT_TRUE(pdf.contains(QStringLiteral("/Width %1\n/Height %2\n")
                                 .arg(client.width())
                                 .arg(client.height())
                                 .toLatin1()));
}

// The page as painted: the client area at the corner, window pixels scaled
// to the page's resolution, and nothing else on it.
TEST_F(PrintTest, PagePaintsTheClientAreaAtTheCornerAtItsScreenSize) {
    QWidget& client = *form->centralWidget();
    ASSERT_EQ(client.logicalDpiX(), 96);
    ASSERT_EQ(client.logicalDpiY(), 96);
    for (const int dpi : {192, 300}) {
        QImage page(client.width() * 4, client.height() * 4, QImage::Format_ARGB32);
        page.setDotsPerMeterX(qRound(dpi / 0.0254));
        page.setDotsPerMeterY(qRound(dpi / 0.0254));
        ASSERT_EQ(page.logicalDpiX(), dpi);
        page.fill(Qt::transparent);
        {
            QPainter painter(&page);
            kelvane::paintClientArea(client, painter);
        }
        const QRect expected(0, 0, kelvane::mulDivRound(client.width(), dpi, 96),
                             kelvane::mulDivRound(client.height(), dpi, 96));
        EXPECT_EQ(paintedRect(page), expected) << dpi << " dpi";
        if (dpi == 192) {
            // Two page pixels for each window pixel, copied without smoothing.
            const QImage window = client.grab().toImage().convertToFormat(QImage::Format_ARGB32);
            EXPECT_TRUE(page.copy(expected) == window.scaled(expected.size(), Qt::IgnoreAspectRatio,
                                                             Qt::FastTransformation))
                << "the page's pixels are not the window's";
        }
    }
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
