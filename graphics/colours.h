// SPDX-License-Identifier: GPL-3.0-or-later
// The sixteen-colour palette the window, its pictures and the
// preview are drawn in, named once for all of them.
#pragma once

#include "graphics/canvas.h"

namespace kelvane::colours {

inline constexpr Rgb black{0, 0, 0};
inline constexpr Rgb maroon{128, 0, 0};
inline constexpr Rgb green{0, 128, 0};
inline constexpr Rgb olive{128, 128, 0};
inline constexpr Rgb navy{0, 0, 128};
inline constexpr Rgb grey{128, 128, 128};
inline constexpr Rgb silver{192, 192, 192};
inline constexpr Rgb red{255, 0, 0};
inline constexpr Rgb lime{0, 255, 0};
inline constexpr Rgb yellow{255, 255, 0};
inline constexpr Rgb blue{0, 0, 255};
inline constexpr Rgb aqua{0, 255, 255};
inline constexpr Rgb white{255, 255, 255};

} // namespace kelvane::colours
