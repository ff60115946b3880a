// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/balance.h"

#include "calc/fparith.h"
#include "calc/numbers.h"

#include <initializer_list>

namespace kelvane {

namespace {

// Reads input fields in the given order into the parameter set, each stored
// before the next is read. A text beyond the double range faults while it is
// stored, and the old value stays.
void readFields(BalanceView& view, ParameterSet& parameters,
                std::initializer_list<Parameter> fields) {
    for (const Parameter field : fields) {
        parameterAt(parameters, field) = store(parseNumber(view.fieldText(field)));
    }
}

void writeLabel(BalanceView& view, ResultLabel label, Extended value) {
    const DisplayFormat format = displayFormat(label);
    view.setLabelText(label, formatFixed(value, format.width, format.decimals));
}

// Areas are shown in dm².
Extended squareDecimetres(double area) {
    // Lengths are in millimetres and 1 dm² is 10000 mm², so 250000 mm² shows as 25.0.
    return xdiv(area, 10000);
}

// The five labels of one surface, `first` and the four written after it.
void writeSurfaceLabels(BalanceView& view, ResultLabel first, const SurfaceCharacteristics& s) {
    // Steps through the labels by their place in the enum: from Sh (5), step 4 is Rnph (9).
    // Reordering ResultLabel would send values to the wrong labels.
    const auto next = [first](std::size_t step) {
        return allResultLabels[writeIndex(first) + step];
    };
    writeLabel(view, first, squareDecimetres(s.area));
    writeLabel(view, next(1), s.meanChord);
    writeLabel(view, next(2), s.aspectRatio);
    writeLabel(view, next(3), s.liftSlope);
    writeLabel(view, next(4), s.neutralPoint);
}

// The wing's fields, its characteristics and its five labels.
SurfaceCharacteristics computeWing(BalanceView& view, ParameterSet& p, BalanceResult& result) {
    readFields(view, p,
               {Parameter::B, Parameter::Li, Parameter::Lk, Parameter::La, Parameter::Sa,
                Parameter::Vk, Parameter::Va});

    result.wingHalfSpan = store(xmul(p.B, 0.5));
    const double wingInner = store(xsub(result.wingHalfSpan, p.Sa));
    const SurfaceCharacteristics wing =
        computeSurface({p.Sa, wingInner, p.Li, p.Lk, p.La, p.Vk, p.Va});
    result.wing = wing;

    writeSurfaceLabels(view, ResultLabel::St, wing); // .. Rnpt
    return wing;
}

// The tailplane's other fields, its characteristics, the lever arm and the
// downwash factor.
void computeTail(BalanceView& view, ParameterSet& p, BalanceResult& result,
                 const SurfaceCharacteristics& wing) {
    readFields(view, p,
               {Parameter::Lih, Parameter::Lkh, Parameter::Lah, Parameter::Sah, Parameter::Vkh,
                Parameter::Vah, Parameter::Rh});
    result.margin1 = 8;
    result.margin2 = 16;

    const double tailHalfSpan = store(xmul(p.Bh, 0.5));
    const double tailInner = store(xsub(tailHalfSpan, p.Sah));
    result.tail = computeSurface({p.Sah, tailInner, p.Lih, p.Lkh, p.Lah, p.Vkh, p.Vah});

    // The tailplane's root leading edge lies Li + Rh behind the wing's.
    {
        const Extended t = xsub(xadd(p.Rh, p.Li), wing.neutralPoint);
        result.leverArm = store(xadd(t, result.tail.neutralPoint));
    }

    const double q = store(xsqrt(xadd(xdiv(xmul(wing.aspectRatio, wing.aspectRatio), 4), 1)));
    const Extended rho = xdiv(result.leverArm, result.wingHalfSpan);

    // Share of a change of the wing's incidence that reaches the tailplane.
    Extended numerator = xsub(xmul(2, q), 2);
    numerator = xsub(numerator, xdiv(xdiv(0.5, rho), rho));
    const Extended denominator = xadd(xmul(2, q), 2);
    result.downwashFactor = store(xdiv(numerator, denominator));
}

// A tailless model: the tailplane's values are zero, and so are its
// parameters but its span and the gap.
void withoutTail(ParameterSet& p, BalanceResult& result) {
    result.margin1 = 4;
    result.margin2 = 8;
    p.Sah = p.Lih = p.Lkh = p.Lah = p.Vkh = p.Vah = 0;
    result.tail = {};
    result.leverArm = 0;
    result.downwashFactor = 0;
}

// The aircraft's lift slope and neutral point, and the two centre-of-gravity
// positions.
void combine(BalanceResult& result, const SurfaceCharacteristics& wing) {
    const SurfaceCharacteristics& tail = result.tail;
    const double r = result.leverArm;
    const double epsilon = result.downwashFactor;

    {
        const Extended areaRatio = xdiv(tail.area, wing.area);
        const Extended t = xmul(xmul(areaRatio, tail.liftSlope), epsilon);
        result.totalLiftSlope = store(xadd(t, wing.liftSlope));
    }
    {
        Extended t = xmul(xdiv(tail.area, wing.area), r);
        t = xdiv(xmul(t, tail.liftSlope), result.totalLiftSlope);
        result.totalNeutralPoint = store(xadd(xmul(t, epsilon), wing.neutralPoint));
    }
    {
        const Extended t = xdiv(xsub(result.totalNeutralPoint, wing.neutralPoint), wing.meanChord);
        result.neutralPointPercent = store(xadd(xmul(t, 100), 25));
    }
    result.cgPosition1 = cgPositionFor(result, result.margin1);
    result.cgPosition2 = cgPositionFor(result, result.margin2);
}

// The tailplane's labels and the fifteen after them.
void writeTailAndTotals(BalanceView& view, const BalanceResult& result,
                        const SurfaceCharacteristics& wing) {
    writeSurfaceLabels(view, ResultLabel::Sh, result.tail); // .. Rnph
    {
        const Extended wingArea = squareDecimetres(wing.area);
        writeLabel(view, ResultLabel::S, xadd(wingArea, squareDecimetres(result.tail.area)));
    }
    writeLabel(view, ResultLabel::Caal, result.totalLiftSlope);
    writeLabel(view, ResultLabel::Rnp, result.totalNeutralPoint);
    writeLabel(view, ResultLabel::Xnplm, result.neutralPointPercent);
    writeLabel(view, ResultLabel::Rhe, result.leverArm);
    writeLabel(view, ResultLabel::Emdeda, result.downwashFactor);
    writeLabel(view, ResultLabel::Rsp2, result.cgPosition2);
    writeLabel(view, ResultLabel::Rsp1, result.cgPosition1);
    writeLabel(view, ResultLabel::Stabv, result.margin2);
    writeLabel(view, ResultLabel::Stabh, result.margin1);
}

} // namespace

void calculateBalance(BalanceView& view, ParameterSet& p, BalanceResult& result) {
    const SurfaceCharacteristics wing = computeWing(view, p, result);
    readFields(view, p, {Parameter::Bh});
    // A span of zero (either sign) means a tailless model.
    if (p.Bh != 0) {
        computeTail(view, p, result, wing);
    } else {
        withoutTail(p, result);
    }
    combine(result, wing);
    writeTailAndTotals(view, result, wing);
}

double cgPositionFor(const BalanceResult& result, double margin) {
    // 0.01 as the extended value nearest to it.
    const Extended hundredth = extendedFromBits(0x3ff8, 0xa3d70a3d70a3d70a);
    const Extended shift = xmul(xmul(result.wing.meanChord, margin), hundredth);
    return store(xsub(result.totalNeutralPoint, shift));
}

double staticMarginAt(const BalanceResult& result, double cgPosition) {
    const Extended t = xdiv(xsub(result.totalNeutralPoint, cgPosition), result.wing.meanChord);
    return store(xmul(t, 100));
}

} // namespace kelvane
