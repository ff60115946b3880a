// SPDX-License-Identifier: GPL-3.0-or-later
// The designs of one run, each computed as the window computes it: a design
// for each FILE (loaded as the window's Load loads it), for each row of a
// --table, or the start texts; each with the --set texts typed in, and once
// for every combination of the --sweep values. They stream: one design at a
// time, whatever their number.
#pragma once

#include "app/calculator.h"
#include "app/options.h"
#include "app/requested.h"
#include "graphics/canvas.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace kelvane::cli {

// How the command line's FILE or table appears in messages.
std::string displayName(const std::string& name);

// Exit statuses, the worse the higher.
enum class Status : int { Done = 0, Fault = 1, Failure = 2 };

class DesignRun {
public:
    // Takes what the design has computed; false stops the run (its output failed).
    using Report = std::function<bool(std::string_view name, Calculator&, const RequestedFigures&)>;

    // Messages go to `err`: the files and table rows that cannot be read and,
    // where the run has more than one design, each design's fault.
    DesignRun(const CalcOptions& options, std::ostream& err);

    // Draws each design into `canvas` after its recalculation. Returns the
    // worst status of all designs.
    Status run(Canvas& canvas, const Report& report);

private:
    void runFiles();
    void runTable(const std::string& path);
    // The design in the calculator's window state `base`, once for each
    // combination of the sweeps.
    void runBase(const WindowState& base, const std::string& name);
    void runDesign(std::string_view name);
    void worsen(Status status);

    const CalcOptions& options_;
    std::ostream& err_;
    Calculator calculator_;
    RequestedFigures figures_;
    Canvas* canvas_ = nullptr;
    const Report* report_ = nullptr;
    Status status_ = Status::Done;
    bool stopped_ = false;
    std::uint64_t unnamed_ = 0; // designs named by their number
    std::string sweepText_;
};

} // namespace kelvane::cli
