// SPDX-License-Identifier: GPL-3.0-or-later
// --sweep NAME=FROM:TO:STEP: the texts FROM, FROM + STEP, ... up to TO, counted
// in decimal so that 0.1 steps land on 0.3 and not beside it.
#pragma once

#include "calc/parameters.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvane::cli {

class Sweep {
public:
    // Throws UsageError (app/options.h) for a malformed assignment.
    static Sweep parse(std::string_view assignment);

    Parameter parameter() const { return parameter_; }
    std::uint64_t count() const { return count_; }
    // The text of the value at `index` < count(): a plain decimal without
    // trailing zeros after its point.
    void text(std::uint64_t index, std::string& out) const;

private:
    Parameter parameter_{};
    // Values as whole numbers of 10^-decimals_.
    std::int64_t from_ = 0;
    std::int64_t step_ = 0;
    int decimals_ = 0;
    std::uint64_t count_ = 0;
};

} // namespace kelvane::cli
