#!/usr/bin/env bash
# Installs what is missing, fuzzes the number and file readers and the
# software arithmetic for a minute each, then builds and runs the whole suite
# in the release build, in the address+undefined sanitizer build and with the
# software double-extended arithmetic.
# Usage: scripts/test.sh [preset...]   (with presets: only those, no fuzzing)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
ensure_packages "${KELVANE_BUILD_PACKAGES[@]}" "${KELVANE_TEST_PACKAGES[@]}"

presets=(release asan portable)
if [ $# -gt 0 ]; then
    presets=("$@")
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
exit $status
