// SPDX-License-Identifier: GPL-3.0-or-later
// Print: one page with an image of the main window's client area.
//
// Qt's print support (and through it the print system's library) lives in
// the print module (printer/), opened at the first print: linked, it would
// load at every start of the program. This library uses only the types of
// its headers and calls it through PrintSupport.
#pragma once

#include <QPrinter>

#include <filesystem>
#include <functional>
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

// What the print module does for the window.
class PrintSupport {
public:
    // The system's print dialog. The first print preselects the default
    // printer, later ones the printer confirmed last.
    virtual std::unique_ptr<PrintDialogPort> systemDialog(QWidget* parent) const = 0;
    // See queueState below.
    virtual QPrinter::PrinterState queueState(const QPrinter& printer) const = 0;
    // See limitPrintDialog below.
    virtual void limitPrintDialog(QPrintDialog& dialog) const = 0;
    // One job of one page with an empty document title, its origin at the
    // corner of the printable area, drawn by `paint`. False where the job
    // cannot start; the job ends also when `paint` throws.
    virtual bool printPage(QPrinter& printer,
                           const std::function<void(QPainter&)>& paint) const = 0;

protected:
    ~PrintSupport() = default;
};

// Opens the print module next to the program in `programFolder`, else at its
// installed place; never from anywhere else. nullptr where neither opens.
const PrintSupport* openPrintModule(const std::filesystem::path& programFolder);

// This program's print module, opened at the first call; nullptr where it
// cannot be.
const PrintSupport* printSupport();

// The system's print dialog, from the print module opened at its first use.
// Without the module there is no print system: no default printer.
class QtPrintDialog final : public PrintDialogPort {
public:
    using ModuleOpener = std::function<const PrintSupport*()>;
    explicit QtPrintDialog(QWidget* parent, ModuleOpener openModule = printSupport);
    ~QtPrintDialog() override;

    bool hasDefaultPrinter() const override;
    QPrinter* execute() override;
    QPrinter::PrinterState printerState(const QPrinter& printer) const override;

private:
    // The module's dialog, made at the first call; nullptr without the module.
    PrintDialogPort* system() const;

    QWidget* parent_;
    ModuleOpener openModule_;
    mutable std::unique_ptr<PrintDialogPort> system_;
};

// The state of `printer`'s queue: Error where the print system stopped it,
// rejects new jobs or no longer knows it; Idle for a file.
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

// The print module's one entry.
extern "C" const kelvane::PrintSupport* kelvanePrintSupport();
