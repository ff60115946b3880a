// SPDX-License-Identifier: GPL-3.0-or-later
// The scaled top view of wing and tailplane with the two centre-of-gravity marks.
#pragma once

#include "calc/parameters.h"
#include "graphics/canvas.h"

namespace kelvane {

inline constexpr int previewWidth = 272;
inline constexpr int previewHeight = 192;

// Paints the whole preview field anew. `cgPosition2` (larger margin) is marked
// first, then `cgPosition1`. Throws ArithmeticFault where a pixel position
// cannot be formed; what was drawn until then stays.
void drawPlanform(Canvas& canvas, const ParameterSet& parameters, double cgPosition2,
                  double cgPosition1);

} // namespace kelvane
