// SPDX-License-Identifier: GPL-3.0-or-later
// The print module: Qt's print support and the print system's library, which
// the window opens at its first print (ui/printing.h).
#include "ui/printing.h"

#include <QEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include <cups/cups.h>

#include <cstring>
#include <memory>

namespace kelvane {

namespace {

// Qt's dialog on CUPS shows its page-range group and its page set each time
// it opens, whatever its options say; they are hidden once it is shown.
class PageRangeHider : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            for (const char* name : {"gbPrintRange", "pageSetCombo", "pageSetLabel"}) {
                if (auto* widget = watched->findChild<QWidget*>(QLatin1String(name))) {
                    widget->hide();
                }
            }
        }
        return false;
    }
};

// Whether the print system's queue `printerName` takes new jobs.
bool queueAcceptsJobs(const QString& printerName) {
    // Qt names a queue's instance "queue/instance".
    const QByteArray name = printerName.toUtf8();
    const qsizetype slash = name.indexOf('/');
    const QByteArray queue = slash < 0 ? name : name.left(slash);
    const QByteArray instance = slash < 0 ? QByteArray() : name.mid(slash + 1);
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (dest == nullptr) {
        return false;
    }
    const char* accepting =
        cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool accepts = accepting == nullptr || std::strcmp(accepting, "false") != 0;
    cupsFreeDests(1, dest);
    return accepts;
}

class SystemPrintSupport final : public PrintSupport {
public:
    std::unique_ptr<PrintDialogPort> systemDialog(QWidget* parent) const override;
    QPrinter::PrinterState queueState(const QPrinter& printer) const override;
    void limitPrintDialog(QPrintDialog& dialog) const override;
    bool printPage(QPrinter& printer, const std::function<void(QPainter&)>& paint) const override;
};

const SystemPrintSupport systemPrintSupport;

class SystemPrintDialog final : public PrintDialogPort {
public:
    explicit SystemPrintDialog(QWidget* parent) : parent_(parent) {}

    bool hasDefaultPrinter() const override { return !QPrinterInfo::defaultPrinter().isNull(); }

    QPrinter* execute() override {
        if (!printer_) {
            printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        }
        QPrintDialog dialog(printer_.get(), parent_);
        systemPrintSupport.limitPrintDialog(dialog);
        return dialog.exec() == QDialog::Accepted ? printer_.get() : nullptr;
    }

    QPrinter::PrinterState printerState(const QPrinter& printer) const override {
        return systemPrintSupport.queueState(printer);
    }

private:
    QWidget* parent_;
    std::unique_ptr<QPrinter> printer_;
};

std::unique_ptr<PrintDialogPort> SystemPrintSupport::systemDialog(QWidget* parent) const {
    return std::make_unique<SystemPrintDialog>(parent);
}

QPrinter::PrinterState SystemPrintSupport::queueState(const QPrinter& printer) const {
    // A PDF file is no queue.
    if (printer.outputFormat() != QPrinter::NativeFormat) {
        return QPrinter::Idle;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer.printerName());
    if (info.isNull()) {
        return QPrinter::Error;
    }
    // Qt tells a stopped queue but not one that rejects new jobs; CUPS drops
    // such a job, and Qt still reports it printed.
    return queueAcceptsJobs(printer.printerName()) ? info.state() : QPrinter::Error;
}

void SystemPrintSupport::limitPrintDialog(QPrintDialog& dialog) const {
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.installEventFilter(new PageRangeHider(&dialog));
}

bool SystemPrintSupport::printPage(QPrinter& printer,
                                   const std::function<void(QPainter&)>& paint) const {
    printer.setDocName(QString());
    // The page's origin at the corner of the printable area, not at Qt's
    // default margin.
    const QPageLayout layout = printer.pageLayout();
    printer.setPageMargins(layout.minimumMargins(), layout.units());
    // The painter's destructor ends the job also when `paint` throws.
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    paint(painter);
    painter.end();
    return true;
}

} // namespace

} // namespace kelvane

extern "C" Q_DECL_EXPORT const kelvane::PrintSupport* kelvanePrintSupport() {
    return &kelvane::systemPrintSupport;
}
