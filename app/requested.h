// SPDX-License-Identifier: GPL-3.0-or-later
// The figures a design gives beyond the window's two centre-of-gravity rows:
// the centre of gravity for any static margin (--margin) and the static
// margin of a measured centre of gravity (--cg), by the window's formula and
// with the window's digits.
#pragma once

#include "app/calculator.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane::cli {

struct Requested;

enum class Stability : std::uint8_t { Stable, Neutral, Unstable };

// "stable", "neutral", "unstable": the value in JSON and CSV.
std::string_view stabilityName(Stability stability);

struct MarginFigure {
    std::string cg; // as the window writes a centre of gravity, padded
};

struct CgFigure {
    std::string cg;     // the measured centre of gravity as the window writes one
    std::string margin; // in % of the wing's mean chord, padded
    Stability stability = Stability::Neutral;
};

// Emptied for a design that stopped at a fault; kept between designs so that
// a sweep does not allocate anew for each.
struct RequestedFigures {
    std::vector<MarginFigure> margins;
    std::vector<CgFigure> cgs;
    bool computed = false;
};

// After a recalculation without a fault, one figure for each value asked
// for. A fault (a margin so large that the product overflows) goes to the
// calculator's error as the window's faults do, and leaves no figures.
void computeRequested(Calculator& calculator, const std::vector<Requested>& margins,
                      const std::vector<Requested>& cgs, RequestedFigures& figures);

} // namespace kelvane::cli
