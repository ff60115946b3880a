#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the part without the window (calc, preview, files,
# kelvane-calc and their tests) for 64-bit ARM and runs the tests under
# qemu's user-mode emulation. The calculator ends up in
# build/arm64/app/kelvane-calc.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

# GoogleTest comes from Debian's arm64 packages beside the native ones.
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" dpkg --add-architecture arm64
fi
ensure_packages "${KELVANE_ARM64_PACKAGES[@]}"

jobs=$(nproc)
echo "== arm64: configure and build"
cmake --preset arm64 -DKELVANE_BUILD_TESTS=ON >/dev/null
cmake --build --preset arm64 -j "$jobs"
echo "== arm64: test under qemu"
ctest --preset arm64 -j "$jobs"
