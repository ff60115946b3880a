// SPDX-License-Identifier: GPL-3.0-or-later
// Print: one page with an image of the main window's client area.
#pragma once

#include <QPrinter>

#include <memory>

class QPainter;
class QPrintDialog;
class QWidget;

namespace kelvane {

// The print dialog, replaceable so tests can answer it.
class PrintDialogPort {
public:
    virtual ~PrintDialogPort() = default;
    // Without a default printer the dialog cannot open at all.
    virtual bool hasDefaultPrinter() const = 0;
    // Shows the dialog modally. The printer as the user confirmed it (printer,
    // properties, copies), kept for the next print; nullptr when cancelled.
    virtual QPrinter* execute() = 0;
    // The state of the chosen printer's queue as the print system tells it.
    virtual QPrinter::PrinterState printerState(const QPrinter& printer) const = 0;
};

// The system's print dialog. The first print preselects the default printer,
// later ones the printer confirmed last.
class QtPrintDialog final : public PrintDialogPort {
public:
    explicit QtPrintDialog(QWidget* parent);
    ~QtPrintDialog() override;

    bool hasDefaultPrinter() const override;
    QPrinter* execute() override;
    QPrinter::PrinterState printerState(const QPrinter& printer) const override;

private:
    QWidget* parent_;
    std::unique_ptr<QPrinter> printer_;
};

// The state of `printer`'s queue: Error where the print system stopped it,
// rejects new jobs or no longer knows it; Idle for a file. Whether it rejects
// jobs is asked of the print system's library, opened at the first call; where
// it cannot be opened, Qt's state alone counts.
QPrinter::PrinterState queueState(const QPrinter& printer);

// Offers the printer, its properties and the copies, but no page ranges, no
// selection and no printing to a file.
void limitPrintDialog(QPrintDialog& dialog);

// The whole command: asks for the printer, then prints `clientArea`. Throws
// when there is no default printer, the chosen printer's queue cannot take
// the job (stopped, in error or rejecting jobs) or the job cannot start.
void printCommand(PrintDialogPort& dialog, QWidget& clientArea);

// One job of one page: the image of `clientArea`, without loss, at the
// top-left corner of the printable area, as large as it is on a screen of
// the window's resolution.
void printClientArea(QWidget& clientArea, QPrinter& printer);

// The page's drawing: the image of `clientArea` at the painter's origin,
// scaled from the window's resolution to that of the painter's device.
void paintClientArea(QWidget& clientArea, QPainter& painter);

// a * b / c rounded to the nearest whole number, halves away from zero.
int mulDivRound(int a, int b, int c);

} // namespace kelvane
