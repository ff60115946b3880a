// SPDX-License-Identifier: GPL-3.0-or-later
// File > Print on a real print system: a CUPS scheduler of the test's own,
// whose queue is taking jobs, rejecting them, stopped or gone.
#include "ui/printing.h"

#include "tests/support/cupsserver.h"
#include "tests/support/errorrecorder.h"
#include "ui/tform1.h"

#include <QAction>
#include <QByteArray>
#include <QPrintDialog>
#include <QPrinter>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

using kelvane::testing::CupsServer;

const char* const queue = "modelshop";

// The dialog confirmed with the queue; its state is asked of the print system
// as the program's own dialog asks it.
class QueueDialog : public kelvane::PrintDialogPort {
public:
    bool hasDefaultPrinter() const override { return true; }
    QPrinter* execute() override { return &printer; }
    QPrinter::PrinterState printerState(const QPrinter& chosen) const override {
        return kelvane::queueState(chosen);
    }

    QPrinter printer{QPrinter::HighResolution};
};

struct Job {
    int id;
    ipp_jstate_t state;
};

// The queue's jobs, finished or not; the last one, if any.
std::optional<Job> lastJob() {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
    std::optional<Job> last;
    if (count > 0) {
        last = Job{jobs[count - 1].id, jobs[count - 1].state};
    }
    cupsFreeJobs(count, jobs);
    return last;
}

class PrintQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.addQueue(queue);
        // This process may have asked the print system before CUPS_SERVER was set.
        cupsSetServer(server.socket().c_str());
        auto port = std::make_unique<QueueDialog>();
        port->printer.setPrinterName(QString::fromLatin1(queue));
        ASSERT_EQ(port->printer.outputFormat(), QPrinter::NativeFormat);
        dialog = port.get();
        form = std::make_unique<TForm1>();
        form->PrintDialog = std::move(port);
        form->show();
    }

    void TearDown() override { cupsSetServer(nullptr); }

    CupsServer server;
    ErrorRecorder errors;
    QueueDialog* dialog = nullptr;
    std::unique_ptr<TForm1> form;
};

TEST_F(PrintQueueTest, AQueueTakingJobsPrintsOnePage) {
    EXPECT_EQ(kelvane::queueState(dialog->printer), QPrinter::Idle);
    form->Print1->trigger();
    ASSERT_TRUE(errors.texts.empty()) << errors.texts[0].toStdString();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::optional<Job> job = lastJob();
    while (job && job->state < IPP_JSTATE_CANCELED && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        job = lastJob();
    }
    ASSERT_TRUE(job.has_value()) << "no job reached the queue";
    ASSERT_EQ(job->state, IPP_JSTATE_COMPLETED) << server.log();
    const QByteArray printed = QByteArray::fromStdString(server.jobDocument(job->id));
    EXPECT_TRUE(printed.startsWith("%PDF")) << "not a PDF";
    EXPECT_EQ(printed.count("/Type /Page\n"), 1);
    EXPECT_TRUE(printed.contains("/Subtype /Image")) << "no window image";
    EXPECT_FALSE(printed.contains("/DCTDecode")) << "stored as JPEG";
}

// A queue that cannot take the job is noticed before the job: CUPS would drop
// it, or hold it, and Qt would report it printed.
TEST_F(PrintQueueTest, AQueueThatCannotTakeTheJobIsInvalid) {
    struct Case {
        const char* condition;
        const char* tool;
    };
    for (const Case& c : {Case{"rejecting jobs", "/usr/sbin/cupsreject"},
                          Case{"stopped", "/usr/sbin/cupsdisable"}, Case{"gone", nullptr}}) {
        SCOPED_TRACE(c.condition);
        errors.texts.clear();
        if (c.tool != nullptr) {
            server.tool({c.tool, queue});
        } else {
            server.tool({"/usr/sbin/lpadmin", "-x", queue});
        }
        EXPECT_EQ(kelvane::queueState(dialog->printer), QPrinter::Error);
        form->Print1->trigger();
        ASSERT_EQ(errors.texts.size(), 1U);
        EXPECT_EQ(errors.texts[0], QString::fromUtf8("Ausgewählter Drucker ist ungültig."));
        EXPECT_FALSE(lastJob().has_value());
        if (c.tool != nullptr) {
            server.tool({"/usr/sbin/cupsaccept", queue});
            server.tool({"/usr/sbin/cupsenable", queue});
        }
    }
}

TEST_F(PrintQueueTest, TheDefaultPrinterIsThePrintSystems) {
    kelvane::QtPrintDialog system(form.get());
    EXPECT_FALSE(system.hasDefaultPrinter());
    server.tool({"/usr/sbin/lpadmin", "-d", queue});
    EXPECT_TRUE(system.hasDefaultPrinter());
}

// On a CUPS queue Qt's dialog brings back its page ranges and page set each
// time it opens.
TEST_F(PrintQueueTest, TheDialogOnAQueueOffersNoPageRanges) {
    QPrintDialog printDialog(&dialog->printer);
    kelvane::limitPrintDialog(printDialog);
    for (int opening = 0; opening < 2; ++opening) {
        printDialog.show();
        for (const char* name : {"gbPrintRange", "pageSetCombo", "pageSetLabel"}) {
            const auto* widget = printDialog.findChild<QWidget*>(QLatin1String(name));
            ASSERT_NE(widget, nullptr) << name;
            EXPECT_TRUE(widget->isHidden()) << name << ", opening " << opening;
        }
        printDialog.hide();
    }
}

} // namespace
