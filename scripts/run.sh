#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the release and starts Kelvane.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
ensure_packages "${KELVANE_BUILD_PACKAGES[@]}"
cmake --preset release -DKELVANE_BUILD_TESTS=OFF >/dev/null
cmake --build --preset release
exec ./build/release/app/kelvane "$@"
