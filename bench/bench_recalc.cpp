// SPDX-License-Identifier: GPL-3.0-or-later
// What every keystroke costs before Qt paints: the recalculation on the start
// texts, and the recalculation with the preview drawn into its raster.
#include "bench/recalculation.h"
#include "bench/startview.h"
#include "graphics/canvas.h"
#include "preview/planform.h"

#include <benchmark/benchmark.h>

namespace kelvane::bench {
namespace {

BENCHMARK(recalculation);

void recalculationAndPreview(benchmark::State& state) {
    StartView view;
    ParameterSet parameters;
    BalanceResult result;
    // The window keeps its raster between drawings.
    RasterCanvas canvas(previewWidth, previewHeight);
    for (auto _ : state) {
        calculateBalance(view, parameters, result);
        drawPlanform(canvas, parameters, result.cgPosition2, result.cgPosition1);
        benchmark::DoNotOptimize(canvas.data());
    }
}
BENCHMARK(recalculationAndPreview);

} // namespace
} // namespace kelvane::bench
