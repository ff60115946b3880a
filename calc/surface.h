// SPDX-License-Identifier: GPL-3.0-or-later
// Characteristics of one lifting surface (wing or tailplane).
#pragma once

namespace kelvane {

struct SurfaceGeometry {
    double outerSpan = 0;     // spanwise width of one outer panel
    double innerHalfSpan = 0; // spanwise width of one inner panel
    double rootChord = 0;
    double kinkChord = 0;
    double tipChord = 0;
    double kinkOffset = 0; // trailing edge at the kink, forward of the root trailing edge
    double tipOffset = 0;  // trailing edge at the tip, forward of the root trailing edge
};

struct SurfaceCharacteristics {
    double area = 0;         // mm², both halves
    double meanChord = 0;    // mean aerodynamic chord, mm
    double aspectRatio = 0;  // span squared over area
    double liftSlope = 0;    // per radian
    double neutralPoint = 0; // mm behind the surface's own root leading edge
};

// Throws ArithmeticFault (for example for a zero area).
SurfaceCharacteristics computeSurface(const SurfaceGeometry& geometry);

} // namespace kelvane
