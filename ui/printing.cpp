// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/printing.h"

#include <QEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include <cups/cups.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace kelvane {

namespace {

constexpr const char* invalidPrinter = "Ausgewählter Drucker ist ungültig";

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

// The few calls of the print system's client library. It is opened at the
// first print, not linked: linked, it and some twenty libraries of its own
// would load at every start of the program.
struct CupsClient {
    decltype(&cupsGetNamedDest) getNamedDest;
    decltype(&cupsGetOption) getOption;
    decltype(&cupsFreeDests) freeDests;
};

template <typename Function> Function symbol(void* library, const char* name) {
    return reinterpret_cast<Function>(::dlsym(library, name));
}

// The library, opened once for the program's run; nullptr where it cannot be.
const CupsClient* cupsClient() {
    static const std::optional<CupsClient> client = []() -> std::optional<CupsClient> {
        void* library = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            return std::nullopt;
        }
        const CupsClient calls{
            symbol<decltype(&cupsGetNamedDest)>(library, "cupsGetNamedDest"),
            symbol<decltype(&cupsGetOption)>(library, "cupsGetOption"),
            symbol<decltype(&cupsFreeDests)>(library, "cupsFreeDests"),
        };
        if (calls.getNamedDest == nullptr || calls.getOption == nullptr ||
            calls.freeDests == nullptr) {
            ::dlclose(library);
            return std::nullopt;
        }
        return calls;
    }();
    return client ? &*client : nullptr;
}

// Whether the print system's queue `printerName` takes new jobs. Without the
// print system's library only Qt's word counts.
bool queueAcceptsJobs(const QString& printerName) {
    const CupsClient* cups = cupsClient();
    if (cups == nullptr) {
        return true;
    }
    // Qt names a queue's instance "queue/instance".
    const QByteArray name = printerName.toUtf8();
    const qsizetype slash = name.indexOf('/');
    const QByteArray queue = slash < 0 ? name : name.left(slash);
    const QByteArray instance = slash < 0 ? QByteArray() : name.mid(slash + 1);
    cups_dest_t* dest = cups->getNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                           instance.isEmpty() ? nullptr : instance.constData());
    if (dest == nullptr) {
        return false;
    }
    const char* accepting =
        cups->getOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool accepts = accepting == nullptr || std::strcmp(accepting, "false") != 0;
    cups->freeDests(1, dest);
    return accepts;
}

} // namespace

void limitPrintDialog(QPrintDialog& dialog) {
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.installEventFilter(new PageRangeHider(&dialog));
}

QtPrintDialog::QtPrintDialog(QWidget* parent) : parent_(parent) {}

QtPrintDialog::~QtPrintDialog() = default;

bool QtPrintDialog::hasDefaultPrinter() const {
    return !QPrinterInfo::defaultPrinter().isNull();
}

QPrinter* QtPrintDialog::execute() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    QPrintDialog dialog(printer_.get(), parent_);
    limitPrintDialog(dialog);
    return dialog.exec() == QDialog::Accepted ? printer_.get() : nullptr;
}

QPrinter::PrinterState QtPrintDialog::printerState(const QPrinter& printer) const {
    return queueState(printer);
}

QPrinter::PrinterState queueState(const QPrinter& printer) {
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

void printCommand(PrintDialogPort& dialog, QWidget& clientArea) {
    if (!dialog.hasDefaultPrinter()) {
        throw std::runtime_error("Zur Zeit ist kein Standard-Drucker gewählt");
    }
    if (QPrinter* printer = dialog.execute()) {
        // Qt reports a job on a queue that refuses it as printed.
        const QPrinter::PrinterState state = dialog.printerState(*printer);
        if (state == QPrinter::Error || state == QPrinter::Aborted) {
            throw std::runtime_error(invalidPrinter);
        }
        printClientArea(clientArea, *printer);
    }
}

void printClientArea(QWidget& clientArea, QPrinter& printer) {
    printer.setDocName(QString());
    // The page's origin at the corner of the printable area, not at Qt's
    // default margin.
    const QPageLayout layout = printer.pageLayout();
    printer.setPageMargins(layout.minimumMargins(), layout.units());
    // The painter's destructor ends the job also when a later step fails.
    QPainter painter;
    if (!painter.begin(&printer)) {
        throw std::runtime_error(invalidPrinter);
    }
    paintClientArea(clientArea, painter);
    painter.end();
}

void paintClientArea(QWidget& clientArea, QPainter& painter) {
    // Qt would store the image as JPEG, with colour fringes at its edges.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const QPixmap image = clientArea.grab();
    const QSize size = clientArea.size();
    const QPaintDevice& page = *painter.device();
    const QRect target(0, 0,
                       mulDivRound(size.width(), page.logicalDpiX(), clientArea.logicalDpiX()),
                       mulDivRound(size.height(), page.logicalDpiY(), clientArea.logicalDpiY()));
    painter.drawPixmap(target, image);
}

int mulDivRound(int a, int b, int c) {
    const std::int64_t product = std::int64_t{a} * b;
    const std::int64_t divisor = c;
    const std::int64_t quotient = (std::abs(product) + std::abs(divisor) / 2) / std::abs(divisor);
    return static_cast<int>((product < 0) != (divisor < 0) ? -quotient : quotient);
}

} // namespace kelvane
