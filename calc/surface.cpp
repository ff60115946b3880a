// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/surface.h"

#include "calc/fparith.h"

namespace kelvane {

SurfaceCharacteristics computeSurface(const SurfaceGeometry& g) {
    // Where both operands are sums or products the left one is formed first:
    // the order decides which fault is reported when several could arise.
    const Extended so = g.outerSpan;
    const Extended si = g.innerHalfSpan;
    const Extended cr = g.rootChord;
    const Extended ck = g.kinkChord;
    const Extended ct = g.tipChord;
    const Extended vk = g.kinkOffset;
    const Extended vt = g.tipOffset;
    SurfaceCharacteristics s;

    // Area of both halves: each panel contributes (sum of its chords) x width.
    {
        const Extended inner = xmul(xadd(cr, ck), si);
        const Extended outer = xmul(xadd(ck, ct), so);
        s.area = store(xadd(inner, outer));
    }

    const double qr = store(xmul(cr, cr));
    const double qk = store(xmul(ck, ck));
    const double di = store(xsub(cr, ck));
    const double dOut = store(xsub(ck, ct));

    // Integral of the chord squared over one half.
    double j;
    {
        Extended t = xmul(qr, si);
        t = xsub(t, xmul(xmul(di, cr), si));
        t = xadd(t, xdiv(xmul(xmul(di, di), si), 3));
        t = xadd(t, xmul(qk, so));
        t = xsub(t, xmul(xmul(dOut, ck), so));
        t = xadd(t, xdiv(xmul(xmul(dOut, dOut), so), 3));
        j = store(t);
    }

    s.meanChord = store(xdiv(xmul(j, 2), s.area));

    double wi;
    {
        const Extended t = xsub(xmul(0.75, cr), vk);
        wi = store(xsub(t, xmul(0.75, ck)));
    }

    // Moment of the inner panel's quarter-chord line about the root leading edge.
    double mi;
    {
        Extended t = xdiv(xmul(qr, si), 4);
        t = xadd(t, xdiv(xmul(xmul(wi, cr), si), 2));
        t = xsub(t, xdiv(xmul(xmul(di, si), cr), 8));
        t = xsub(t, xdiv(xmul(xmul(di, wi), si), 3));
        mi = store(t);
    }

    double pk;
    {
        const Extended t = xsub(cr, vk);
        pk = store(xsub(t, xmul(0.75, ck)));
    }

    double wo;
    {
        Extended t = xneg(vt);
        t = xsub(t, xmul(0.75, ct));
        t = xadd(t, vk);
        wo = store(xadd(t, xmul(0.75, ck)));
    }

    // Moment of the outer panel.
    double mo;
    {
        Extended t = xmul(xmul(pk, ck), so);
        const Extended slope = xmul(wo, ck);
        t = xadd(t, xdiv(xmul(xsub(slope, xmul(pk, dOut)), so), 2));
        t = xsub(t, xdiv(xmul(xmul(wo, dOut), so), 3));
        mo = store(t);
    }

    {
        const Extended factor = xdiv(2, s.area);
        s.neutralPoint = store(xmul(factor, xadd(mi, mo)));
    }

    {
        const Extended halfSpan = xadd(si, so);
        s.aspectRatio = store(xdiv(xmul(xmul(halfSpan, halfSpan), 4), s.area));
    }

    // Lift slope of a straight wing of this aspect ratio, with pi rounded to
    // 3.141592 (the rectangle cases of tests/calc/test_surface.cpp tell the two apart).
    {
        // 3.141592 rounded to extended precision.
        const Extended pi = extendedFromBits(0x4000, 0xc90fd7e45803cd14);
        const Extended numerator = xmul(pi, s.aspectRatio);
        const Extended root = xsqrt(xadd(xdiv(xmul(s.aspectRatio, s.aspectRatio), 4), 1));
        s.liftSlope = store(xdiv(numerator, xadd(root, 1)));
    }
    return s;
}

} // namespace kelvane
