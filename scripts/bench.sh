#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks in a release build (build/bench), runs them and prints
# the table of figures and ratios against the bare Qt baselines.
# Usage: scripts/bench.sh [repetitions, default 10] [startup|sweep]   (JOBS=n limits the build)
#   startup: only the start of the program against the bare window.
#   sweep: only kelvane-calc's sweep of a million designs against the recalculation.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
ensure_packages "${KELVANE_BUILD_PACKAGES[@]}" libbenchmark-dev valgrind python3

repetitions=${1:-10}
part=${2:-all}
case $part in
all) targets=(bench_recalc count_recalc bench_load bench_keystroke bench_startup bench_sweep) ;;
startup) targets=(bench_startup) ;;
sweep) targets=(bench_sweep) ;;
*)
    echo "unknown part: $part" >&2
    exit 2
    ;;
esac
build=build/bench
results=$build/results
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DKELVANE_BUILD_TESTS=OFF -DKELVANE_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "${targets[@]}"
# The table shows what this run measured, nothing left from an earlier one.
rm -rf "$results"
mkdir -p "$results"

# Each side's repetitions are interleaved with the other's, so that a change
# in the machine's load hits both alike.
run() {
    local name=$1 program=$2
    shift 2
    echo "== $name" >&2
    QT_QPA_PLATFORM=offscreen "$build/bench/$program" \
        --benchmark_enable_random_interleaving=true \
        --benchmark_report_aggregates_only=true \
        --benchmark_out_format=json --benchmark_out="$results/$name.json" "$@" >&2
}
# Each repetition sweeps a million designs: a few seconds.
if [ "$part" != startup ]; then
    run sweep bench_sweep --benchmark_repetitions="$repetitions"
fi
if [ "$part" = sweep ]; then
    python3 bench/table.py "$results"
    exit
fi
# Every repetition is one start of each program.
run startup bench_startup --benchmark_repetitions=$((repetitions + 5))
if [ "$part" = startup ]; then
    python3 bench/table.py "$results"
    exit
fi
run recalc bench_recalc --benchmark_repetitions="$repetitions"
run keystroke bench_keystroke --benchmark_repetitions="$repetitions"
run load bench_load --benchmark_repetitions=3

# Instructions are counted under valgrind; the counts repeat from run to run.
: >"$results/instructions.txt"
times=200
for mode in recalc preview; do
    collected=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null --collect-atstart=no \
        --toggle-collect='*runRecalculations*' "$build/bench/count_recalc" "$mode" "$times" 2>&1 |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
    label="recalculation"
    [ "$mode" = preview ] && label="recalculation + preview"
    printf '%s\t%d\n' "$label" $((collected / times)) >>"$results/instructions.txt"
done

python3 bench/table.py "$results"
