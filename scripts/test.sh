#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, fuzzes the number and file readers and the
# software arithmetic for a minute each, then builds and runs the whole suite
# in the release build and in the address+undefined sanitizer build, then
# builds the web edition and runs its browser tests against the release
# build's kelvane-calc, then the house checks of scripts/lint.sh (format,
# static analysis, lint) on the release build's compile database, and last
# the 64-bit ARM cross build's tests under qemu (scripts/test-arm64.sh).
# Usage: scripts/test.sh [preset...]   (with presets: only those, no fuzzing;
#        "web" among them runs the browser tests, "lint" the house checks)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
ensure_packages "${KELVANE_BUILD_PACKAGES[@]}" "${KELVANE_TEST_PACKAGES[@]}"

presets=(release asan)
web=1
lint=1
if [ $# -gt 0 ]; then
    presets=()
    web=0
    lint=0
    for preset in "$@"; do
        case $preset in
        web) web=1 ;;
        lint) lint=1 ;;
        *) presets+=("$preset") ;;
        esac
    done
else
    bash scripts/fuzz.sh 60
fi
jobs=$(nproc)
status=0
for preset in "${presets[@]}"; do
    echo "== ${preset}: configure and build"
    cmake --preset "$preset" -DKELVANE_BUILD_TESTS=ON >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    echo "== ${preset}: test"
    ctest --preset "$preset" -j "$jobs" || status=1
done
if [ "$web" = 1 ]; then
    echo "== web: build and browser tests"
    # The reference calculator as of these sources, not one left from before.
    cmake --preset release -DKELVANE_BUILD_TESTS=ON >/dev/null
    cmake --build --preset release -j "$jobs" --target kelvane-calc
    bash scripts/web.sh build
    KELVANE_CALC=build/release/app/kelvane-calc bash scripts/web.sh test || status=1
fi
if [ "$lint" = 1 ]; then
    # Every check lint.sh has, each finding with its file, line and the
    # command that mends it; on the release build's compile database.
    echo "== lint: format, static analysis, shell scripts, history"
    cmake --preset release -DKELVANE_BUILD_TESTS=ON >/dev/null
    cmake --build --preset release -j "$jobs" >/dev/null
    bash scripts/lint.sh -j "$jobs" || status=1
fi
if [ $# -eq 0 ]; then
    # The part without the window, cross-built for 64-bit ARM and run under qemu.
    bash scripts/test-arm64.sh || status=1
fi
exit $status
