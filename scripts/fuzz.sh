#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang and the address and undefined-behaviour
# sanitizers in build/fuzz-clang, and runs each for a bounded time.
# Usage: scripts/fuzz.sh [seconds per target, default 60] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(fuzz_parse_number fuzz_parameter_file fuzz_soft_extended fuzz_design_table)
fi

build=build/fuzz-clang
sanitize="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKELVANE_WERROR=ON -DKELVANE_BUILD_TESTS=OFF -DKELVANE_BUILD_FUZZ=ON \
    -DCMAKE_CXX_FLAGS="$sanitize" >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

status=0
for target in "${targets[@]}"; do
    corpus=fuzz/corpus/${target#fuzz_}
    # New inputs go to the build folder; the repository's corpus is only read.
    work=$build/corpus/$target
    artifacts=$build/artifacts/$target
    mkdir -p "$work" "$artifacts"
    echo "== $target: ${seconds}s"
    if ! "$build/fuzz/$target" "$work" "$corpus" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" 2>"$build/$target.log"; then
        tail -n 40 "$build/$target.log"
        echo "== $target: FAILED, input kept in $artifacts/"
        status=1
    else
        grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb)' \
            "$build/$target.log" || true
        echo "== $target: no failure"
    fi
done
exit $status
