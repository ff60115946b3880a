#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole suite in the
# release build and in the address+undefined sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
ensure_packages "${KELVANE_BUILD_PACKAGES[@]}" "${KELVANE_TEST_PACKAGES[@]}"

presets=(release asan)
if [ $# -gt 0 ]; then
    presets=("$@")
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
