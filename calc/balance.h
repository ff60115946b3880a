// SPDX-License-Identifier: GPL-3.0-or-later
// The recalculation: field texts in, the aircraft's neutral point and the
// recommended centre-of-gravity positions out, written into the result labels.
#pragma once

#include "calc/parameters.h"
#include "calc/surface.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvane {

struct BalanceResult {
    SurfaceCharacteristics wing;
    SurfaceCharacteristics tail; // all zero without tailplane
    double wingHalfSpan = 0;
    double leverArm = 0;
    double downwashFactor = 0;
    double totalLiftSlope = 0;
    double totalNeutralPoint = 0;
    double neutralPointPercent = 0;
    double margin1 = 0; // smaller stability margin, % of the wing's mean chord
    double margin2 = 0; // larger stability margin
    double cgPosition1 = 0;
    double cgPosition2 = 0;
};

// The twenty result labels in the order the recalculation writes them.
// clang-format off
enum class ResultLabel : std::uint8_t {
    St, Lmt, Lamt, Caalt, Rnpt, Sh, Lmh, Lamh, Caalh, Rnph,
    S, Caal, Rnp, Xnplm, Rhe, Emdeda, Rsp2, Rsp1, Stabv, Stabh
};
// clang-format on

inline constexpr std::size_t resultLabelCount = 20;

// Their names, in the same order.
inline constexpr std::array<std::string_view, resultLabelCount> resultLabelNames = {
    "Lab_St",   "Lab_Lmt",    "Lab_Lamt", "Lab_Caalt", "Lab_Rnpt",  "Lab_Sh",   "Lab_Lmh",
    "Lab_Lamh", "Lab_Caalh",  "Lab_Rnph", "Lab_S",     "Lab_Caal",  "Lab_Rnp",  "Lab_Xnplm",
    "Lab_Rhe",  "Lab_Emdeda", "Lab_Rsp2", "Lab_Rsp1",  "Lab_Stabv", "Lab_Stabh"};

inline constexpr std::array<ResultLabel, resultLabelCount> allResultLabels =
    identitiesInOrder<ResultLabel, resultLabelCount>();

constexpr std::size_t writeIndex(ResultLabel label) {
    return static_cast<std::size_t>(label);
}

constexpr std::string_view resultLabelName(ResultLabel label) {
    return resultLabelNames[writeIndex(label)];
}

// How a label shows its value: right-aligned in at least `width` characters
// with `decimals` digits after the point.
struct DisplayFormat {
    int width;
    int decimals;
};

constexpr DisplayFormat displayFormat(ResultLabel label) {
    switch (label) {
    case ResultLabel::Emdeda:
        return {5, 3};
    case ResultLabel::Stabv:
    case ResultLabel::Stabh:
        return {2, 0};
    default:
        return {5, 1};
    }
}

// What the recalculation needs of the window: the text of a parameter's input
// field and setting a result label.
class BalanceView {
public:
    virtual ~BalanceView() = default;
    virtual std::string fieldText(Parameter parameter) = 0;
    virtual void setLabelText(ResultLabel label, const std::string& text) = 0;
};

// Reads the fields it needs into `parameters` (each value stored as soon as it
// is read), computes `result` and writes the twenty labels. An arithmetic fault
// throws ArithmeticFault at the operation that raised it; what was stored and
// written before it stays.
void calculateBalance(BalanceView& view, ParameterSet& parameters, BalanceResult& result);

// The centre of gravity for a static margin of `margin` % of the wing's mean
// chord, as the recalculation places its two recommended ones. Throws
// ArithmeticFault.
double cgPositionFor(const BalanceResult& result, double margin);

// The static margin, in % of the wing's mean chord, of a centre of gravity at
// `cgPosition` (measured rearward from the wing's root leading edge, as the
// recommended ones are). Throws ArithmeticFault.
double staticMarginAt(const BalanceResult& result, double cgPosition);

} // namespace kelvane
