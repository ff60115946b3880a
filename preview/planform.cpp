#include "preview/planform.h"

#include "calc/fparith.h"

namespace kelvane {

namespace {

constexpr Rgb silver{192, 192, 192};
constexpr Rgb red{255, 0, 0};
constexpr Rgb blue{0, 0, 255};
constexpr Rgb green{0, 128, 0};
constexpr Rgb black{0, 0, 0};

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

// One half of a surface whose root trailing edge lies on row `baseline`;
// `side` is +1 for the right half, -1 for the left. Every position is rounded
// where its segment needs it, so a fault leaves the segments before it drawn.
class HalfOutline {
public:
    HalfOutline(const Outline& outline, std::int32_t scale, std::int32_t baseline, int side)
        : o_(outline), scale_(scale), baseline_(baseline), side_(side) {}

    void draw(Canvas& canvas) const {
        // Trailing edge of the inner panel. The end's row is formed before
        // its column: with a zero scale it is the first division by the scale.
        canvas.moveTo(centreColumn, baseline_);
        std::int32_t y = row(o_.vk);
        canvas.lineTo(kinkColumn(), y);

        if (o_.a != 0) {
            // Trailing edge of the outer panel.
            y = row(o_.vk);
            canvas.moveTo(kinkColumn(), y);
            y = row(o_.va);
            canvas.lineTo(tipColumn(), y);
            // Leading edge of the outer panel.
            y = kinkLeadingRow();
            canvas.moveTo(kinkColumn(), y);
            y = tipLeadingRow();
            canvas.lineTo(tipColumn(), y);
        }

        // Leading edge of the inner panel.
        y = row(o_.ci);
        canvas.moveTo(centreColumn, y);
        y = kinkLeadingRow();
        canvas.lineTo(kinkColumn(), y);

        // Tip chord.
        y = row(o_.va);
        canvas.moveTo(tipColumn(), y);
        y = tipLeadingRow();
        canvas.lineTo(tipColumn(), y);

        // Chord at the kink.
        y = row(o_.vk);
        canvas.moveTo(kinkColumn(), y);
        y = kinkLeadingRow();
        canvas.lineTo(kinkColumn(), y);
    }

private:
    // The row of a point `forward` millimetres ahead of the root trailing edge.
    std::int32_t row(Extended forward) const {
        return wrapSub(baseline_, pixelRound(xdiv(forward, scale_)));
    }
    std::int32_t kinkLeadingRow() const { return row(xadd(o_.ck, o_.vk)); }
    std::int32_t tipLeadingRow() const { return row(xadd(o_.ca, o_.va)); }

    std::int32_t column(std::int32_t station) const {
        return wrapAdd(centreColumn, side_ > 0 ? station : wrapSub(0, station));
    }
    std::int32_t kinkColumn() const {
        return column(pixelRound(xdiv(xsub(xdiv(o_.b, 2), o_.a), scale_)));
    }
    std::int32_t tipColumn() const { return column(pixelRound(xdiv(xdiv(o_.b, 2), scale_))); }

    const Outline& o_;
    std::int32_t scale_;
    std::int32_t baseline_;
    int side_;
};

void drawSurface(Canvas& canvas, const Outline& outline, std::int32_t scale,
                 std::int32_t baseline) {
    HalfOutline(outline, scale, baseline, +1).draw(canvas);
    HalfOutline(outline, scale, baseline, -1).draw(canvas);
}

} // namespace

void drawPlanform(Canvas& canvas, const ParameterSet& p, double cgPosition2, double cgPosition1) {
    // Millimetres per pixel, the same across and along, from the span or the
    // root chord, whichever is larger.
    const std::int32_t scale = p.B > p.Li ? wrapAdd(pixelRound(xdiv(p.B, previewWidth)), 1)
                                          : wrapAdd(pixelRound(xdiv(p.Li, previewHeight)), 1);
    // Without a tailplane the wing moves down to make room.
    const std::int32_t wingBaseline = p.Bh != 0 ? previewHeight / 2 : (previewHeight / 5) * 4;

    canvas.setBrushColor(silver);
    canvas.rectangle(0, 0, previewWidth, previewHeight);

    canvas.setPenColor(red);
    canvas.moveTo(centreColumn, 0);
    canvas.lineTo(centreColumn, previewHeight);
    canvas.moveTo(0, wingBaseline);
    canvas.lineTo(previewWidth, wingBaseline);

    canvas.setPenColor(blue);
    drawSurface(canvas, {p.B, p.Sa, p.Li, p.Lk, p.La, p.Vk, p.Va}, scale, wingBaseline);

    canvas.setPenColor(green);
    // The tailplane's root trailing edge lies the gap plus its root chord
    // behind the wing's.
    const std::int32_t tailBaseline =
        wrapAdd(wingBaseline, pixelRound(xdiv(xadd(p.Rh, p.Lih), scale)));
    drawSurface(canvas, {p.Bh, p.Sah, p.Lih, p.Lkh, p.Lah, p.Vkh, p.Vah}, scale, tailBaseline);

    canvas.setPenColor(black);
    for (const double cg : {cgPosition2, cgPosition1}) {
        // cg is measured rearward from the wing's root leading edge.
        const std::int32_t y = wrapSub(wingBaseline, pixelRound(xdiv(xsub(p.Li, cg), scale)));
        canvas.moveTo(centreColumn - 2, y);
        canvas.lineTo(centreColumn + 2, y);
    }
}

} // namespace kelvane
