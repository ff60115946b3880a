// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/surface.h"

#include "calc/fparith.h"

namespace kelvane {

// Where both operands are sums or products the left one is formed first: the
// order decides which fault is reported when several could arise. So each
// step below is one statement or block of the formula, and computeSurface
// runs them in the formula's order.
namespace {

// The geometry in extended precision: outer span, inner half-span, root,
// kink and tip chords, kink and tip offsets.
struct Planform {
    Extended so, si, cr, ck, ct, vk, vt;
};

// Area of both halves: each panel contributes (sum of its chords) x width.
double areaOfBothHalves(const Planform& p) {
    const Extended inner = xmul(xadd(p.cr, p.ck), p.si);
    const Extended outer = xmul(xadd(p.ck, p.ct), p.so);
    return store(xadd(inner, outer));
}

// The stored squares and differences of the chords, formed in this order.
struct ChordTerms {
    double qr, qk, di, dOut;
};

ChordTerms chordTerms(const Planform& p) {
    // A braced list is evaluated from left to right.
    return ChordTerms{store(xmul(p.cr, p.cr)), store(xmul(p.ck, p.ck)), store(xsub(p.cr, p.ck)),
                      store(xsub(p.ck, p.ct))};
}

// Integral of the chord squared over one half.
double chordSquaredIntegral(const Planform& p, const ChordTerms& c) {
    Extended t = xmul(c.qr, p.si);
    t = xsub(t, xmul(xmul(c.di, p.cr), p.si));
    t = xadd(t, xdiv(xmul(xmul(c.di, c.di), p.si), 3));
    t = xadd(t, xmul(c.qk, p.so));
    t = xsub(t, xmul(xmul(c.dOut, p.ck), p.so));
    t = xadd(t, xdiv(xmul(xmul(c.dOut, c.dOut), p.so), 3));
    return store(t);
}

// How far the quarter-chord line moves forward along the inner panel.
double innerQuarterChordShift(const Planform& p) {
    const Extended t = xsub(xmul(0.75, p.cr), p.vk);
    return store(xsub(t, xmul(0.75, p.ck)));
}

// Moment of the inner panel's quarter-chord line about the root leading edge.
double innerPanelMoment(const Planform& p, const ChordTerms& c, double wi) {
    Extended t = xdiv(xmul(c.qr, p.si), 4);
    t = xadd(t, xdiv(xmul(xmul(wi, p.cr), p.si), 2));
    t = xsub(t, xdiv(xmul(xmul(c.di, p.si), p.cr), 8));
    t = xsub(t, xdiv(xmul(xmul(c.di, wi), p.si), 3));
    return store(t);
}

// The kink's quarter-chord point behind the root leading edge.
double kinkQuarterChord(const Planform& p) {
    const Extended t = xsub(p.cr, p.vk);
    return store(xsub(t, xmul(0.75, p.ck)));
}

// How far the quarter-chord line moves back along the outer panel.
double outerQuarterChordShift(const Planform& p) {
    Extended t = xneg(p.vt);
    t = xsub(t, xmul(0.75, p.ct));
    t = xadd(t, p.vk);
    return store(xadd(t, xmul(0.75, p.ck)));
}

// Moment of the outer panel.
double outerPanelMoment(const Planform& p, const ChordTerms& c, double pk, double wo) {
    Extended t = xmul(xmul(pk, p.ck), p.so);
    const Extended slope = xmul(wo, p.ck);
    t = xadd(t, xdiv(xmul(xsub(slope, xmul(pk, c.dOut)), p.so), 2));
    t = xsub(t, xdiv(xmul(xmul(wo, c.dOut), p.so), 3));
    return store(t);
}

double neutralPointOf(double area, double mi, double mo) {
    const Extended factor = xdiv(2, area);
    return store(xmul(factor, xadd(mi, mo)));
}

double aspectRatioOf(const Planform& p, double area) {
    const Extended halfSpan = xadd(p.si, p.so);
    return store(xdiv(xmul(xmul(halfSpan, halfSpan), 4), area));
}

// Lift slope of a straight wing of this aspect ratio, with pi rounded to
// 3.141592 (the rectangle cases of tests/calc/test_surface.cpp tell the two apart).
double liftSlopeOf(double aspectRatio) {
    // 3.141592 rounded to extended precision.
    const Extended pi = extendedFromBits(0x4000, 0xc90fd7e45803cd14);
    const Extended numerator = xmul(pi, aspectRatio);
    const Extended root = xsqrt(xadd(xdiv(xmul(aspectRatio, aspectRatio), 4), 1));
    return store(xdiv(numerator, xadd(root, 1)));
}

} // namespace

SurfaceCharacteristics computeSurface(const SurfaceGeometry& g) {
    const Planform p{g.outerSpan, g.innerHalfSpan, g.rootChord, g.kinkChord,
                     g.tipChord,  g.kinkOffset,    g.tipOffset};
    SurfaceCharacteristics s;
    s.area = areaOfBothHalves(p);
    const ChordTerms c = chordTerms(p);
    const double j = chordSquaredIntegral(p, c);
    s.meanChord = store(xdiv(xmul(j, 2), s.area));
    const double wi = innerQuarterChordShift(p);
    const double mi = innerPanelMoment(p, c, wi);
    const double pk = kinkQuarterChord(p);
    const double wo = outerQuarterChordShift(p);
    const double mo = outerPanelMoment(p, c, pk, wo);
    s.neutralPoint = neutralPointOf(s.area, mi, mo);
    s.aspectRatio = aspectRatioOf(p, s.area);
    s.liftSlope = liftSlopeOf(s.aspectRatio);
    return s;
}

} // namespace kelvane
