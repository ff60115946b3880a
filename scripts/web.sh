#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The browser edition.
#   scripts/web.sh build         installs what is missing, builds the site into build/web/
#   scripts/web.sh serve [PORT]  serves build/web/ on 127.0.0.1 (default port 8080)
#   scripts/web.sh test          runs the browser tests against build/web/, building
#                                the site and kelvane-calc first where missing or stale
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

site=build/web
wasm=build/web-wasm

ensure_node() {
    # A node from elsewhere (NodeSource, nvm) stays: Debian's nodejs would replace it.
    command -v node >/dev/null 2>&1 || ensure_packages nodejs
    command -v npm >/dev/null 2>&1 || ensure_packages npm
}

# The tests' npm packages, exactly as the lock file names them.
ensure_test_modules() {
    (cd web && if [ ! -d node_modules ] || [ package-lock.json -nt node_modules ]; then
        npm ci --no-audit --no-fund; fi)
}

build() {
    ensure_packages "${KELVANE_WEB_PACKAGES[@]}"
    ensure_node
    ensure_test_modules
    # Debian's emscripten runs its JavaScript tools with the system's node modules.
    export NODE_PATH=/usr/share/nodejs
    # For size: every first visit loads the core.
    emcmake cmake -S web -B "$wasm" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
    cmake --build "$wasm" -j "$(nproc)"

    rm -rf "$site"
    mkdir -p "$site/fonts"
    cp "$wasm/index.html" web/site/kelvane.css web/site/manifest.webmanifest "$site/"
    # The page's modules (the service worker is written by stamp.mjs).
    local modules=()
    for script in web/site/*.js; do
        [ "$script" = web/site/sw.js ] || modules+=("$script")
    done
    cp "${modules[@]}" "$site/"
    cp "$wasm/kelvane-core.js" "$wasm/kelvane-core.wasm" "$site/"
    # The pictures come from the core's own drawing, the same as the desktop's.
    node --no-experimental-fetch web/tools/pictures.mjs "$wasm" "$site"
    # The controls, their words and the start texts' results come from the
    # window's table and the core, and so do their places, sizes and colours.
    node --no-experimental-fetch web/tools/table.mjs "$wasm" "$wasm/table.json"
    node --no-experimental-fetch web/tools/page.mjs "$site" "$wasm/index.html" "$wasm/table.json"
    node --no-experimental-fetch web/tools/layout.mjs "$site" "$wasm/table.json"
    # The fonts hold what the page shows, after the page's texts are final.
    node --no-experimental-fetch web/tools/fonts.mjs "$site" "$wasm/table.json" \
        /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf \
        /usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf
    # The scripts the page loads, without their comments and long local names;
    # the page's modules fetched side by side rather than one after another.
    node web/node_modules/terser/bin/terser "$site/kelvane-core.js" --compress --mangle \
        --comments /SPDX-License-Identifier/ --output "$site/kelvane-core.js"
    for script in "${modules[@]}"; do
        script="$site/$(basename "$script")"
        node web/node_modules/terser/bin/terser "$script" --module --compress --mangle \
            --comments /SPDX-License-Identifier/ --output "$script"
    done
    node web/tools/modules.mjs "$site"
    node web/tools/compact.mjs "$site/kelvane.css" "$site/layout.css"
    node web/tools/stamp.mjs "$site" web/site/sw.js
    echo "The site is in $site ($(du -sb "$site" | cut -f1) bytes)"
}

# Whether the site is missing or older than a source it is built from.
site_stale() {
    [ ! -f "$site/sw.js" ] && return 0
    [ -n "$(find web/site web/module.cpp web/pictures.cpp web/CMakeLists.txt web/package-lock.json \
        web/tools/pictures.mjs web/tools/page.mjs web/tools/pagewords.mjs web/tools/table.mjs web/tools/layout.mjs web/tools/fonts.mjs web/tools/stamp.mjs web/tools/compact.mjs \
        web/tools/modules.mjs \
        calc graphics preview files window cmake -type f -newer "$site/sw.js" -print -quit)" ]
}

# The reference calculator the tests compare with: KELVANE_CALC as given, else
# the release build's brought up to date, else one built without the window
# (no Qt) in build/web-calc.
ensure_calculator() {
    if [ -n "${KELVANE_CALC:-}" ]; then
        return 0
    fi
    local dir=build/web-calc
    if [ -f build/release/CMakeCache.txt ]; then
        dir=build/release
    else
        ensure_packages g++ cmake ninja-build
        # The release preset's flags, in a folder of its own.
        cmake --preset release -B "$dir" -DKELVANE_BUILD_UI=OFF -DKELVANE_BUILD_TESTS=OFF >/dev/null
    fi
    echo "Bringing $dir/app/kelvane-calc up to date"
    cmake --build "$dir" -j "$(nproc)" --target kelvane-calc >/dev/null
    export KELVANE_CALC="$PWD/$dir/app/kelvane-calc"
}

case "${1:-}" in
build) build ;;
serve) ensure_node; exec node web/tools/serve.mjs "$site" "${2:-8080}" ;;
test)
    # What the tests need and is missing or older than its sources is built first.
    if site_stale; then
        echo "The site in $site is missing or older than its sources: building it"
        build
    fi
    ensure_calculator
    ensure_packages chromium
    ensure_node
    ensure_test_modules
    # The tests' temporary folders, the browser's own among them, live in one
    # folder of the run, removed at its end however the tests ended.
    tmp="$PWD/build/web-test-tmp"
    rm -rf "$tmp"
    mkdir -p "$tmp"
    trap 'rm -rf "$tmp"' EXIT
    trap 'exit 130' INT TERM
    export TMPDIR="$tmp"
    # One browser at a time. Node before 20 lacks --test-concurrency, so there
    # each file runs on its own.
    if node -e 'process.exit(+process.versions.node.split(".")[0] >= 20 ? 0 : 1)'; then
        (cd web && node --test --test-concurrency=1 tests/)
    else
        (cd web && for t in tests/*.test.mjs; do node --test "$t" || exit 1; done)
    fi
    ;;
*)
    echo "usage: $0 build | serve [PORT] | test" >&2
    exit 2
    ;;
esac
