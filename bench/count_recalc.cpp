// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the recalculation alone, or with the preview, a fixed number of times,
// so that callgrind's instruction count divided by that number is the cost of
// one. Usage: count_recalc recalc|preview [times]
// (under valgrind --tool=callgrind --collect-atstart=no
//  --toggle-collect='*runRecalculations*')
#include "bench/startview.h"
#include "graphics/canvas.h"
#include "preview/planform.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace kelvane::bench {

[[gnu::noinline]] void runRecalculations(int times, bool withPreview, StartView& view,
                                         RasterCanvas& canvas) {
    ParameterSet parameters;
    BalanceResult result;
    for (int i = 0; i < times; ++i) {
        calculateBalance(view, parameters, result);
        if (withPreview) {
            drawPlanform(canvas, parameters, result.cgPosition2, result.cgPosition1);
        }
    }
}

} // namespace kelvane::bench

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: count_recalc recalc|preview [times]\n");
        return 2;
    }
    const bool withPreview = std::string_view(argv[1]) == "preview";
    const int times = argc > 2 ? std::atoi(argv[2]) : 1000;
    kelvane::bench::StartView view;
    kelvane::RasterCanvas canvas(kelvane::previewWidth, kelvane::previewHeight);
    kelvane::bench::runRecalculations(times, withPreview, view, canvas);
    std::printf("%d runs\n", times);
    return 0;
}
