// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/calccli.h"

#include "app/designs.h"
#include "app/output.h"
#include "calc/fparith.h"
#include "calc/version.h"
#include "files/fileio.h"
#include "graphics/png.h"
#include "preview/planform.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <functional>
#include <ostream>
#include <unistd.h>

namespace kelvane::cli {

namespace {

// Runs one step on a file or stream, named in messages as `shownName`; its
// failure goes to `err` with the tool's name. False when it failed.
template <typename Step> bool fileStep(const std::string& shownName, std::ostream& err, Step step) {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        err << "kelvane-calc: " << shownName << ": " << errorBoxText(e.what()) << "\n";
        return false;
    }
}

int finishOutput(int outFd, std::string_view report, int status, std::ostream& err) {
    return fileStep("standard output", err, [&] { writeAndClose(outFd, report); }) ? status : 2;
}

// One thing a run writes, named as messages show it.
struct Output {
    std::string name;
    std::function<void()> check; // throws what writing would meet first
    std::function<void()> write;
};

// Writes all outputs or none: each is checked before the first is written.
// Where writing fails all the same (a full disk), the message says which were
// written. False when one failed.
bool writeOutputs(const std::vector<Output>& outputs, std::ostream& err) {
    for (const Output& output : outputs) {
        if (!fileStep(output.name, err, output.check)) {
            return false;
        }
    }
    std::string written;
    for (const Output& output : outputs) {
        if (!fileStep(output.name, err, output.write)) {
            if (!written.empty()) {
                err << "kelvane-calc: written before the error: " << written << "\n";
            }
            return false;
        }
        written += (written.empty() ? "" : ", ") + output.name;
    }
    return true;
}

// Appends one design to the report in the format asked for.
class ReportWriter {
public:
    ReportWriter(const CalcOptions& options, const WindowTable& table, std::string& out)
        : options_(options),
          out_(out), setup_{&table, options.captionLanguage(), options.margins, options.cgs} {}

    void begin() {
        if (options_.format == Format::Csv) {
            appendCsvHeader(out_, setup_);
        } else if (options_.format == Format::Json && !options_.oneDesign()) {
            out_ += '[';
        }
    }
    void design(std::string_view name, const Calculator& calculator,
                const RequestedFigures& figures) {
        const DesignView view{name, calculator, figures};
        const bool first = count_++ == 0;
        switch (options_.format) {
        case Format::Text:
            if (!options_.oneDesign()) {
                out_ += first ? "==> " : "\n==> ";
                out_ += name;
                out_ += " <==\n";
            }
            appendTextGrid(out_, view, setup_);
            break;
        case Format::Json:
            if (options_.oneDesign()) {
                appendJson(out_, view, setup_, true);
                out_ += '\n';
            } else {
                out_ += first ? "\n  " : ",\n  ";
                appendJson(out_, view, setup_, true, 2);
            }
            break;
        case Format::JsonLines:
            appendJson(out_, view, setup_, false);
            out_ += '\n';
            break;
        case Format::Csv:
            appendCsvRow(out_, view, setup_);
            break;
        }
    }
    void end() {
        if (options_.format == Format::Json && !options_.oneDesign()) {
            out_ += count_ == 0 ? "]\n" : "\n]\n";
        }
    }

private:
    const CalcOptions& options_;
    std::string& out_;
    ReportSetup setup_;
    std::size_t count_ = 0;
};

// Where standard output goes when --save or --preview names it: it then
// carries that file alone, so no report is written there. A report asked for
// (--json, --jsonl, --csv) would go to the same place and is refused, as is
// a PNG for a terminal.
struct StandardOutputUse {
    bool save = false;
    bool preview = false;
    bool report() const { return !save && !preview; }
};

StandardOutputUse standardOutputUse(const CalcOptions& options, int outFd) {
    StandardOutputUse use;
    use.save = options.savePath && isStandardOutput(*options.savePath, outFd);
    use.preview = options.previewPath && isStandardOutput(*options.previewPath, outFd);
    if (use.save && use.preview) {
        throw UsageError("--save and --preview both name standard output");
    }
    const char* option = use.save ? "--save" : "--preview";
    if (!use.report() && options.format != Format::Text) {
        throw UsageError(std::string(option) +
                         " names standard output, where the report asked for goes too");
    }
    if (use.preview && ::isatty(outFd)) {
        throw UsageError("--preview names standard output, which is a terminal");
    }
    return use;
}

// What one design writes: the saved design, the preview and the report,
// in that order. The bytes they write to standard output are made while
// they are checked, so that a field beyond the range of a double stops the
// save before anything is written.
struct DesignOutputs {
    std::vector<Output> list;
    std::string savedBytes, png;
    bool outClosed = false; // by the one output that writes to it

    // Writes `bytes` and closes the descriptor.
    std::function<void()> toStandardOutput(int outFd, const std::string& bytes) {
        return [this, outFd, &bytes] {
            outClosed = true;
            writeAndClose(outFd, bytes);
        };
    }
};

void addOutputs(DesignOutputs& outputs, const CalcOptions& options, StandardOutputUse use,
                Calculator& calculator, const RasterCanvas& raster, int outFd,
                const std::string& report) {
    // The window lets its user save after a fault, so the calculator does too.
    if (options.savePath && use.save) {
        outputs.list.push_back({"standard output",
                                [&outputs, &calculator, outFd] {
                                    checkOutput(outFd);
                                    outputs.savedBytes = calculator.savedBytes();
                                },
                                outputs.toStandardOutput(outFd, outputs.savedBytes)});
    } else if (options.savePath) {
        const std::string& path = *options.savePath;
        outputs.list.push_back(
            {path, [&path] { checkWritable(path); }, [&] { calculator.save(path); }});
    }
    const bool drawn = options.previewPath && !calculator.error;
    if (drawn && use.preview) {
        outputs.list.push_back({"standard output",
                                [&outputs, &raster, outFd] {
                                    checkOutput(outFd);
                                    outputs.png = encodePng(raster);
                                },
                                outputs.toStandardOutput(outFd, outputs.png)});
    } else if (drawn) {
        // Replaced whole as Save replaces a file, so a failure leaves no empty or
        // half-written picture; a device or a pipe is written in place.
        const std::string& path = *options.previewPath;
        outputs.list.push_back(
            {path, [&path] { checkWritable(path); },
             [&path, &raster] { replaceFileContents(path, encodePng(raster)); }});
    }
    if (use.report()) {
        outputs.list.push_back({"standard output", [outFd] { checkOutput(outFd); },
                                outputs.toStandardOutput(outFd, report)});
    }
}

// One design: its report, the saved design and the preview, each checked
// before the first is written.
int runOneDesign(const CalcOptions& options, const WindowTable& table, int outFd,
                 std::ostream& err) {
    StandardOutputUse use;
    try {
        use = standardOutputUse(options, outFd);
    } catch (const UsageError& e) {
        err << "kelvane-calc: " << e.what() << "\n";
        ::close(outFd);
        return 2;
    }
    std::string report;
    ReportWriter writer(options, table, report);
    writer.begin();
    // The preview as a first drawing of the run: a fresh raster, pen black.
    RasterCanvas raster(previewWidth, previewHeight);
    DiscardingCanvas discarding;
    Canvas& canvas = options.previewPath ? static_cast<Canvas&>(raster) : discarding;
    Calculator* computed = nullptr;
    DesignRun designs(options, err);
    const Status status = designs.run(canvas, [&](std::string_view name, Calculator& calculator,
                                                  const RequestedFigures& figures) {
        writer.design(name, calculator, figures);
        computed = &calculator;
        return true;
    });
    writer.end();
    if (!computed) {
        ::close(outFd);
        return static_cast<int>(status);
    }
    DesignOutputs outputs;
    addOutputs(outputs, options, use, *computed, raster, outFd, report);
    const bool done = writeOutputs(outputs.list, err);
    if (!outputs.outClosed) {
        ::close(outFd);
    }
    if (computed->error) {
        err << *computed->error << "\n";
    }
    return !done ? 2 : static_cast<int>(status);
}

// Many designs, streamed to standard output as they are computed.
int runDesigns(const CalcOptions& options, const WindowTable& table, int outFd, std::ostream& err) {
    if (!fileStep("standard output", err, [outFd] { checkOutput(outFd); })) {
        ::close(outFd);
        return 2;
    }
    StreamedOutput out(outFd);
    ReportWriter writer(options, table, out.buffer());
    writer.begin();
    DiscardingCanvas canvas;
    DesignRun designs(options, err);
    bool outputFailed = false;
    const Status status = designs.run(canvas, [&](std::string_view name, Calculator& calculator,
                                                  const RequestedFigures& figures) {
        writer.design(name, calculator, figures);
        outputFailed = !fileStep("standard output", err, [&] { out.flushWhenFull(); });
        return !outputFailed;
    });
    writer.end();
    if (outputFailed) {
        out.abandon();
        return 2;
    }
    return fileStep("standard output", err, [&] { out.finish(); }) ? static_cast<int>(status) : 2;
}

} // namespace

int runCalculator(const std::vector<std::string>& args, int outFd, std::ostream& err,
                  const WindowTable& table) {
    CalcOptions options;
    try {
        options = parseOptions(args, table);
    } catch (const UsageError& e) {
        err << "kelvane-calc: " << e.what() << "; " << usageLine(table) << "\n";
        ::close(outFd);
        return 2;
    }
    if (options.help) {
        return finishOutput(outFd, helpText(table), 0, err);
    }
    if (options.version) {
        return finishOutput(outFd, "kelvane-calc " + std::string(programVersion) + "\n", 0, err);
    }
    return options.oneDesign() ? runOneDesign(options, table, outFd, err)
                               : runDesigns(options, table, outFd, err);
}

} // namespace kelvane::cli
