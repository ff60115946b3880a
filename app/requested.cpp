// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/requested.h"

#include "app/options.h"
#include "calc/numbers.h"

#include <algorithm>

namespace kelvane::cli {

namespace {

std::string shown(double value, ResultLabel like) {
    // `like` is the label whose width and decimals are borrowed, so that the figure is rounded and
    // padded as that label's are.
    const DisplayFormat format = displayFormat(like);
    return formatFixed(value, format.width, format.decimals);
}

// By the figure as shown, so that the word never contradicts it: "0.0" and
// "-0.0" are neutral.
Stability stabilityOf(const std::string& margin) {
    // No digit but zeros means the margin is shown as zero. With one decimal, 0.04 is shown as
    // "0.0" and is neutral although the value is positive, while "-0.4" has a 4 and a minus and is
    // unstable.
    if (margin.find_first_of("123456789") == std::string::npos) {
        return Stability::Neutral;
    }
    return margin.find('-') == std::string::npos ? Stability::Stable : Stability::Unstable;
}

} // namespace

std::string_view stabilityName(Stability stability) {
    switch (stability) {
    case Stability::Stable:
        return "stable";
    case Stability::Neutral:
        return "neutral";
    case Stability::Unstable:
        return "unstable";
    }
    return "";
}

void computeRequested(Calculator& calculator, const std::vector<Requested>& margins,
                      const std::vector<Requested>& cgs, RequestedFigures& figures) {
    // Cleared first and set as the last step of the guarded block, so that an early return or a
    // fault midway leaves it false. The vectors may then still hold an earlier design's figures,
    // so readers must test `computed` before using them.
    figures.computed = false;
    if (calculator.error || (margins.empty() && cgs.empty())) {
        return;
    }
    figures.margins.resize(margins.size());
    figures.cgs.resize(cgs.size());
    calculator.guarded([&] {
        const BalanceResult& result = calculator.result;
        for (std::size_t i = 0; i < margins.size(); ++i) {
            // Placed as the window places its own two.
            figures.margins[i].cg =
                shown(cgPositionFor(result, margins[i].value), ResultLabel::Rsp1);
        }
        for (std::size_t i = 0; i < cgs.size(); ++i) {
            CgFigure& figure = figures.cgs[i];
            figure.cg = shown(cgs[i].value, ResultLabel::Rsp1);
            // In % as the window shows the neutral point's place.
            figure.margin = shown(staticMarginAt(result, cgs[i].value), ResultLabel::Xnplm);
            // Judged from the formatted text, so the margin has to be written first.
            figure.stability = stabilityOf(figure.margin);
        }
        figures.computed = true;
    });
}

} // namespace kelvane::cli
