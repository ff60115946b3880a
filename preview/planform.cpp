// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/planform.h"

#include "calc/fparith.h"
#include "graphics/colours.h"

#include <optional>

namespace kelvane {

namespace {

constexpr std::int32_t centreColumn = previewWidth / 2;

// Pixel values are 32-bit: a rounded value keeps the low 32 bits of its
// 64-bit integer, and sums of pixel values wrap around.
std::int32_t pixelRound(Extended value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(roundToInt64(value)));
}

std::int32_t wrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t wrapSub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// One lifting surface in millimetres: span, outer-panel span, root, kink and
// tip chords, kink and tip trailing-edge offsets.
struct Outline {
    double b, a, ci, ck, ca, vk, va;
};

// The rows and half-span stations of one surface's corners, for a surface
// whose root trailing edge lies on row `baseline`. The checked divisions and
// roundings are the dearest part of a redraw, so each position is formed
// once: the first time a segment needs it, so a fault still leaves the
// segments before it drawn, and kept for the other segments and the other half.
class SurfacePixels {
public:
    SurfacePixels(const Outline& outline, std::int32_t scale, std::int32_t baseline)
        : o_(outline), scale_(scale), baseline_(baseline) {}

    std::int32_t baseline() const { return baseline_; }
    bool hasOuterPanel() const { return o_.a != 0; }

    std::int32_t kinkTrailingRow() {
        return once(kinkTrailingRow_, [&] { return row(o_.vk); });
    }
    std::int32_t tipTrailingRow() {
        return once(tipTrailingRow_, [&] { return row(o_.va); });
    }
    std::int32_t rootLeadingRow() {
        return once(rootLeadingRow_, [&] { return row(o_.ci); });
    }
    std::int32_t kinkLeadingRow() {
        return once(kinkLeadingRow_, [&] { return row(xadd(o_.ck, o_.vk)); });
    }
    std::int32_t tipLeadingRow() {
        return once(tipLeadingRow_, [&] { return row(xadd(o_.ca, o_.va)); });
    }
    std::int32_t kinkStation() {
        return once(kinkStation_,
                    [&] { return pixelRound(xdiv(xsub(xdiv(o_.b, 2), o_.a), scale_)); });
    }
    std::int32_t tipStation() {
        return once(tipStation_, [&] { return pixelRound(xdiv(xdiv(o_.b, 2), scale_)); });
    }

private:
    template <typename Compute>
    static std::int32_t once(std::optional<std::int32_t>& slot, Compute compute) {
        if (!slot) {
            slot = compute();
        }
        return *slot;
    }

    // The row of a point `forward` millimetres ahead of the root trailing edge.
    std::int32_t row(Extended forward) const {
        return wrapSub(baseline_, pixelRound(xdiv(forward, scale_)));
    }

    const Outline& o_;
    std::int32_t scale_;
    std::int32_t baseline_;
    std::optional<std::int32_t> kinkTrailingRow_, tipTrailingRow_, rootLeadingRow_, kinkLeadingRow_,
        tipLeadingRow_, kinkStation_, tipStation_;
};

// One half of a surface; `side` is +1 for the right half, -1 for the left.
class HalfOutline {
public:
    HalfOutline(SurfacePixels& pixels, int side) : p_(pixels), side_(side) {}

    void draw(Canvas& canvas) const {
        // Trailing edge of the inner panel. The end's row is formed before
        // its column: with a zero scale it is the first division by the scale.
        canvas.moveTo(centreColumn, p_.baseline());
        std::int32_t y = p_.kinkTrailingRow();
        canvas.lineTo(kinkColumn(), y);

        if (p_.hasOuterPanel()) {
            // Trailing edge of the outer panel.
            y = p_.kinkTrailingRow();
            canvas.moveTo(kinkColumn(), y);
            y = p_.tipTrailingRow();
            canvas.lineTo(tipColumn(), y);
            // Leading edge of the outer panel.
            y = p_.kinkLeadingRow();
            canvas.moveTo(kinkColumn(), y);
            y = p_.tipLeadingRow();
            canvas.lineTo(tipColumn(), y);
        }

        // Leading edge of the inner panel.
        y = p_.rootLeadingRow();
        canvas.moveTo(centreColumn, y);
        y = p_.kinkLeadingRow();
        canvas.lineTo(kinkColumn(), y);

        // Tip chord.
        y = p_.tipTrailingRow();
        canvas.moveTo(tipColumn(), y);
        y = p_.tipLeadingRow();
        canvas.lineTo(tipColumn(), y);

        // Chord at the kink.
        y = p_.kinkTrailingRow();
        canvas.moveTo(kinkColumn(), y);
        y = p_.kinkLeadingRow();
        canvas.lineTo(kinkColumn(), y);
    }

private:
    std::int32_t column(std::int32_t station) const {
        return wrapAdd(centreColumn, side_ > 0 ? station : wrapSub(0, station));
    }
    std::int32_t kinkColumn() const { return column(p_.kinkStation()); }
    std::int32_t tipColumn() const { return column(p_.tipStation()); }

    SurfacePixels& p_;
    int side_;
};

void drawSurface(Canvas& canvas, const Outline& outline, std::int32_t scale,
                 std::int32_t baseline) {
    SurfacePixels pixels(outline, scale, baseline);
    HalfOutline(pixels, +1).draw(canvas);
    HalfOutline(pixels, -1).draw(canvas);
}

} // namespace

void drawPlanform(Canvas& canvas, const ParameterSet& p, double cgPosition2, double cgPosition1) {
    // Millimetres per pixel, the same across and along, from the span or the
    // root chord, whichever is larger.
    const std::int32_t scale = p.B > p.Li ? wrapAdd(pixelRound(xdiv(p.B, previewWidth)), 1)
                                          : wrapAdd(pixelRound(xdiv(p.Li, previewHeight)), 1);
    // Without a tailplane the wing moves down to make room.
    const std::int32_t wingBaseline = p.Bh != 0 ? previewHeight / 2 : (previewHeight / 5) * 4;

    canvas.setBrushColor(colourOf(ColourRole::PreviewGround));
    canvas.rectangle(0, 0, previewWidth, previewHeight);

    canvas.setPenColor(colourOf(ColourRole::CentreLine));
    canvas.moveTo(centreColumn, 0);
    canvas.lineTo(centreColumn, previewHeight);
    // One pen for both lines while they share a colour, as the design draws them.
    if (colourOf(ColourRole::RootTrailingEdgeLine) != colourOf(ColourRole::CentreLine)) {
        canvas.setPenColor(colourOf(ColourRole::RootTrailingEdgeLine));
    }
    canvas.moveTo(0, wingBaseline);
    canvas.lineTo(previewWidth, wingBaseline);

    canvas.setPenColor(colourOf(ColourRole::Wing));
    drawSurface(canvas, {p.B, p.Sa, p.Li, p.Lk, p.La, p.Vk, p.Va}, scale, wingBaseline);

    canvas.setPenColor(colourOf(ColourRole::Tailplane));
    // The tailplane's root trailing edge lies the gap plus its root chord
    // behind the wing's.
    const std::int32_t tailBaseline =
        wrapAdd(wingBaseline, pixelRound(xdiv(xadd(p.Rh, p.Lih), scale)));
    drawSurface(canvas, {p.Bh, p.Sah, p.Lih, p.Lkh, p.Lah, p.Vkh, p.Vah}, scale, tailBaseline);

    canvas.setPenColor(colourOf(ColourRole::CentreOfGravityMarks));
    for (const double cg : {cgPosition2, cgPosition1}) {
        // cg is measured rearward from the wing's root leading edge.
        const std::int32_t y = wrapSub(wingBaseline, pixelRound(xdiv(xsub(p.Li, cg), scale)));
        canvas.moveTo(centreColumn - 2, y);
        canvas.lineTo(centreColumn + 2, y);
    }
}

} // namespace kelvane
