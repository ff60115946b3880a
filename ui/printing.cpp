// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/printing.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace kelvane {

namespace {

// Prints the window's client area through a print module loaded at run time. printCommand checks
// for a default printer, runs the dialog, checks the chosen printer's state and then has the
// module print a page that paintClientArea fills. printSupport finds the module once, and without
// it the functions here report no printer or an error state. Failures leave as exceptions whose
// text is meant for the user.
constexpr const char* invalidPrinter = "Ausgewählter Drucker ist ungültig";

const PrintSupport* openModuleFile(const std::filesystem::path& file) {
    // An absolute path: the loader searches no folder for it.
    void* library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    // A file that is absent or cannot be loaded gives null, which lets openPrintModule go on to
    // its next folder. RTLD_NOW makes unresolved functions fail here rather than in the middle of
    // printing.
    if (library == nullptr) {
        return nullptr;
    }
    using Entry = decltype(&kelvanePrintSupport);
    // The type comes from the declared function, so the cast follows any change to its signature.
    const auto entry = reinterpret_cast<Entry>(::dlsym(library, "kelvanePrintSupport"));
    const PrintSupport* support = entry != nullptr ? entry() : nullptr;
    if (support == nullptr) {
        ::dlclose(library);
    }
    // Otherwise it stays open for the program's run: its dialog and printer
    // live as long as the window.
    return support;
}

} // namespace

const PrintSupport* openPrintModule(const std::filesystem::path& programFolder) {
    // A relative folder is refused, since dlopen searches the library folders for a name without a
    // slash.
    if (!programFolder.is_absolute()) {
        return nullptr;
    }
    for (const std::filesystem::path& folder :
         {programFolder, programFolder / KELVANE_PRINT_MODULE_FOLDER}) {
        if (const PrintSupport* support = openModuleFile(folder / KELVANE_PRINT_MODULE_FILE)) {
            return support;
        }
    }
    return nullptr;
}

const PrintSupport* printSupport() {
    // Initialised once, and a null result is kept too: a module added later is not noticed until
    // the program restarts.
    static const PrintSupport* const support =
        openPrintModule(QCoreApplication::applicationDirPath().toStdString());
    return support;
}

QtPrintDialog::QtPrintDialog(QWidget* parent, ModuleOpener openModule)
    : parent_(parent), openModule_(std::move(openModule)) {}

QtPrintDialog::~QtPrintDialog() = default;

// Creates the system dialog on first need and reuses it afterwards. While none could be made
// system_ stays empty, so the next call asks openModule_ again.
PrintDialogPort* QtPrintDialog::system() const {
    if (!system_) {
        if (const PrintSupport* support = openModule_()) {
            system_ = support->systemDialog(parent_);
        }
    }
    return system_.get();
}

bool QtPrintDialog::hasDefaultPrinter() const {
    const PrintDialogPort* dialog = system();
    return dialog != nullptr && dialog->hasDefaultPrinter();
}

QPrinter* QtPrintDialog::execute() {
    PrintDialogPort* dialog = system();
    return dialog != nullptr ? dialog->execute() : nullptr;
}

// Without a dialog the answer is Error, which printCommand treats as an invalid printer.
QPrinter::PrinterState QtPrintDialog::printerState(const QPrinter& printer) const {
    const PrintDialogPort* dialog = system();
    return dialog != nullptr ? dialog->printerState(printer) : QPrinter::Error;
}

QPrinter::PrinterState queueState(const QPrinter& printer) {
    const PrintSupport* support = printSupport();
    return support != nullptr ? support->queueState(printer) : QPrinter::Error;
}

void limitPrintDialog(QPrintDialog& dialog) {
    if (const PrintSupport* support = printSupport()) {
        support->limitPrintDialog(dialog);
    }
}

void printCommand(PrintDialogPort& dialog, QWidget& clientArea) {
    if (!dialog.hasDefaultPrinter()) {
        throw std::runtime_error("Zur Zeit ist kein Standard-Drucker gewählt");
    }
    // A null printer means that nothing is to be printed, and the command ends without an error.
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
    const PrintSupport* support = printSupport();
    const auto paint = [&clientArea](QPainter& painter) { paintClientArea(clientArea, painter); };
    // A missing module and a page that failed to print end in the same message.
    if (support == nullptr || !support->printPage(printer, paint)) {
        throw std::runtime_error(invalidPrinter);
    }
}

void paintClientArea(QWidget& clientArea, QPainter& painter) {
    // Qt would store the image as JPEG, with colour fringes at its edges.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const QPixmap image = clientArea.grab();
    const QSize size = clientArea.size();
    const QPaintDevice& page = *painter.device();
    // The pixmap is scaled by the ratio of the two resolutions to keep its physical size: 480
    // pixels at 96 dpi become 480 * 600 / 96 = 3000 on a 600 dpi page.
    const QRect target(0, 0,
                       mulDivRound(size.width(), page.logicalDpiX(), clientArea.logicalDpiX()),
                       mulDivRound(size.height(), page.logicalDpiY(), clientArea.logicalDpiY()));
    painter.drawPixmap(target, image);
}

// Computes a * b / c rounded to nearest, halves away from zero: 5 * 1 / 2 gives (5 + 1) / 2 = 3,
// and -5 gives -3. The product is formed in 64 bits so it cannot overflow; c must not be zero and
// the result must fit an int.
int mulDivRound(int a, int b, int c) {
    const std::int64_t product = std::int64_t{a} * b;
    const std::int64_t divisor = c;
    const std::int64_t quotient = (std::abs(product) + std::abs(divisor) / 2) / std::abs(divisor);
    return static_cast<int>((product < 0) != (divisor < 0) ? -quotient : quotient);
}

} // namespace kelvane
