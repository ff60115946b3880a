// SPDX-License-Identifier: GPL-3.0-or-later
// The worked example: the result texts for the texts at start and for the
// same texts with the tailplane span 0, and a design whose every field
// differs from the start, as its file lines.
#pragma once

#include "calc/balance.h"
#include "calc/parameters.h"

#include <array>
#include <string_view>

namespace kelvane::testing {

using LabelTexts = std::array<std::string_view, resultLabelCount>;

// In the order the recalculation writes them.
inline constexpr LabelTexts startLabelTexts = {
    " 28.0", "215.0", "  6.0", "  4.5", " 73.6", "  5.0", "128.1", "  3.4", "  3.6", " 52.3",
    " 33.0", "  4.8", "106.7", " 40.4", "558.7", "0.441", " 72.3", " 89.5", "16",    " 8"};

inline constexpr LabelTexts taillessLabelTexts = {
    " 28.0", "215.0", "  6.0", "  4.5", " 73.6", "  0.0", "  0.0", "  0.0", "  0.0", "  0.0",
    " 28.0", "  4.5", " 73.6", " 25.0", "  0.0", "0.000", " 56.4", " 65.0", " 8",    " 4"};

// In file order.
inline constexpr std::array<std::string_view, parameterCount> designLines = {
    "1480", " 105", " 262", " 248", " 140", "  12", "  30", " 520",
    "  60", " 170", " 120", "  50", "  15", "  25", " 410"};

} // namespace kelvane::testing
