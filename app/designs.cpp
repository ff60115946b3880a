// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/designs.h"

#include "app/designtable.h"
#include "calc/fparith.h"
#include "files/fileio.h"

#include <algorithm>
#include <exception>
#include <ostream>
#include <vector>

namespace kelvane::cli {

// Turns the sources a run can have into a stream of computed designs. One of a table, the files or
// the start texts supplies a window state and a name; runBase types the --set and --sweep texts
// over that state, and runDesign recalculates and hands the result to the report. One calculator
// serves all designs, so each must start from a restored state. An unreadable file or row only
// raises the status, while a report that returns false sets stopped_, which the loops look at
// before going on.
std::string displayName(const std::string& name) {
    return name == "-" ? "(standard input)" : name;
}

DesignRun::DesignRun(const CalcOptions& options, std::ostream& err)
    : options_(options), err_(err) {}

// Status values are ordered by severity, so the maximum keeps the worst: a Fault after a Failure
// leaves Failure.
void DesignRun::worsen(Status status) {
    status_ = std::max(status_, status);
}

// Both pointers must be set before any design runs, as runDesign dereferences them.
Status DesignRun::run(Canvas& canvas, const Report& report) {
    canvas_ = &canvas;
    report_ = &report;
    if (options_.tablePath) {
        runTable(*options_.tablePath);
    } else if (!options_.files.empty()) {
        runFiles();
    } else {
        runBase(Calculator::startState(), "");
    }
    return status_;
}

void DesignRun::runFiles() {
    for (const std::string& file : options_.files) {
        if (stopped_) {
            return;
        }
        // Without this, texts left by the previous file's sets and sweeps would still be in the
        // calculator when the next file loads.
        calculator_.restore(Calculator::startState());
        try {
            calculator_.load(file);
        } catch (const std::exception& e) {
            // The window passes over a file it cannot open; a script must
            // hear of it, and the other files still count.
            err_ << "kelvane-calc: " << displayName(file) << ": " << errorBoxText(e.what()) << "\n";
            worsen(Status::Failure);
            continue;
        }
        runBase(calculator_.state(), file);
    }
}

void DesignRun::runTable(const std::string& path) {
    const std::string shown = displayName(path);
    const auto onRow = [&](const TableRow& row) {
        // Each row begins at the start texts, so a field the header does not name keeps its start
        // text and takes nothing from the row above.
        WindowState state = Calculator::startState();
        for (const auto& [parameter, text] : row.texts) {
            state.fields.at(fileIndex(parameter)) = text;
        }
        runBase(state, row.name.empty() ? std::to_string(row.number) : row.name);
    };
    const auto onFault = [&](CsvPosition at, const std::string& message) {
        err_ << "kelvane-calc: " << shown << ":" << at.line << ":" << at.column << ": " << message
             << "\n";
        worsen(Status::Failure);
    };
    DesignTableReader table(onRow, onFault);
    try {
        InputFile file = path == "-" ? InputFile::standardInput() : InputFile::open(path);
        // Rows left in a chunk after the report has stopped the run still arrive here, but runBase
        // then does nothing with them.
        file.readChunks([&](std::string_view bytes) { return table.feed(bytes) && !stopped_; });
        if (!stopped_) {
            table.finish();
        }
        file.close();
    } catch (const FileError& e) {
        err_ << "kelvane-calc: " << shown << ": " << errorBoxText(e.what()) << "\n";
        worsen(Status::Failure);
    }
}

void DesignRun::runBase(const WindowState& base, const std::string& name) {
    const std::vector<Sweep>& sweeps = options_.sweeps;
    std::vector<std::uint64_t> index(sweeps.size(), 0);
    while (!stopped_) {
        calculator_.restore(base);
        for (const auto& [parameter, text] : options_.sets) {
            calculator_.fields.at(fileIndex(parameter)) = text;
        }
        for (std::size_t i = 0; i < sweeps.size(); ++i) {
            sweeps[i].text(index[i], sweepText_);
            calculator_.fields.at(fileIndex(sweeps[i].parameter())) = sweepText_;
        }
        runDesign(name.empty() ? std::to_string(++unnamed_) : name);
        // The next combination, the last sweep the fastest.
        std::size_t i = sweeps.size();
        // Counts like an odometer: with counts 2 and 3 the indices run 00, 01, 02, 10, 11, 12,
        // then all wrap and i reaches 0. Without sweeps i is 0 at once, after one design.
        while (i > 0 && ++index[i - 1] == sweeps[i - 1].count()) {
            index[--i] = 0;
        }
        if (i == 0) {
            return;
        }
    }
}

void DesignRun::runDesign(std::string_view name) {
    calculator_.recalculate(*canvas_);
    computeRequested(calculator_, options_.margins, options_.cgs, figures_);
    if (calculator_.error) {
        worsen(Status::Fault);
        if (!options_.oneDesign()) {
            err_ << "kelvane-calc: " << name << ": " << *calculator_.error << "\n";
        }
    }
    // A design with a fault is reported as well; only the report's own answer ends the run.
    if (!(*report_)(name, calculator_, figures_)) {
        stopped_ = true;
    }
}

} // namespace kelvane::cli
