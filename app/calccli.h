// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line calculator: designs computed as the window computes them,
// printed as the window's result grid, as JSON or as CSV.
#pragma once

#include "app/calculator.h"
#include "app/options.h"
#include "app/report.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace kelvane::cli {

// The whole program: its report goes to `outFd`, which is closed at the end
// (a failed write or close is an error too), messages to `err`. Returns the
// exit status: 0 done, 1 a fault stopped a design, 2 a usage error, or a
// file, a table row or an output that could not be read or written; the
// worst of all designs.
// The grid's rows and columns, the boxes' names and the languages are the
// table's.
int runCalculator(const std::vector<std::string>& args, int outFd, std::ostream& err,
                  const WindowTable& table = shippedTable());

} // namespace kelvane::cli
