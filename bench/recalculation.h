// SPDX-License-Identifier: GPL-3.0-or-later
// The recalculation alone on the start texts, as every benchmark that
// compares with it measures it.
#pragma once

#include "bench/startview.h"

#include <benchmark/benchmark.h>

namespace kelvane::bench {

inline void recalculation(benchmark::State& state) {
    StartView view;
    ParameterSet parameters;
    BalanceResult result;
    for (auto _ : state) {
        calculateBalance(view, parameters, result);
        benchmark::DoNotOptimize(view.labels);
    }
}

} // namespace kelvane::bench
