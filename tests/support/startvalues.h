// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter set at program start and the centre-of-gravity positions
// its recalculation gives, for drawing the preview in tests.
#pragma once

#include "calc/parameters.h"

namespace kelvane::testing_values {

inline ParameterSet startValues() {
    // clang-format off
    return {.B = 1300, .Sa = 0, .Li = 220, .Lk = 210, .La = 0, .Vk = -30, .Va = 0,
            .Bh = 415, .Sah = 50, .Lih = 160, .Lkh = 110, .Lah = 40, .Vkh = 20, .Vah = 30,
            .Rh = 360};
    // clang-format on
}

// Larger margin first, as the marks are drawn.
inline constexpr double startCg2 = 72.26002259;
inline constexpr double startCg1 = 89.46312336;

} // namespace kelvane::testing_values
