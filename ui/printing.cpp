#include "ui/printing.h"

#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace kelvane {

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
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    return dialog.exec() == QDialog::Accepted ? printer_.get() : nullptr;
}

void printCommand(PrintDialogPort& dialog, QWidget& clientArea) {
    if (!dialog.hasDefaultPrinter()) {
        throw std::runtime_error("Zur Zeit ist kein Standard-Drucker gewählt");
    }
    if (QPrinter* printer = dialog.execute()) {
        printClientArea(clientArea, *printer);
    }
}

void printClientArea(QWidget& clientArea, QPrinter& printer) {
    printer.setDocName(QString());
    // The painter's destructor ends the job also when a later step fails.
    QPainter painter;
    if (!painter.begin(&printer)) {
        throw std::runtime_error("Ausgewählter Drucker ist ungültig");
    }
    const QPixmap image = clientArea.grab();
    const QSize size = clientArea.size();
    const QRect target(0, 0,
                       mulDivRound(size.width(), printer.logicalDpiX(), clientArea.logicalDpiX()),
                       mulDivRound(size.height(), printer.logicalDpiY(), clientArea.logicalDpiY()));
    painter.drawPixmap(target, image);
    painter.end();
}

int mulDivRound(int a, int b, int c) {
    const std::int64_t product = std::int64_t{a} * b;
    const std::int64_t divisor = c;
    const std::int64_t quotient = (std::abs(product) + std::abs(divisor) / 2) / std::abs(divisor);
    return static_cast<int>((product < 0) != (divisor < 0) ? -quotient : quotient);
}

} // namespace kelvane
