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

build() {
    ensure_packages "${KELVANE_WEB_PACKAGES[@]}"
    ensure_node
    ensure_test_modules
    # Debian's emscripten runs its JavaScript tools with the system's node modules.
    export NODE_PATH=/usr/share/nodejs
    # For size: every first visit loads the core.
    emcmake cmake -S web -B "$wasm" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
    cmake --build "$wasm" -j "$(nproc)"

    # Assembled beside the site, then deployed into it as one build.
    local parts=$wasm/site
    rm -rf "$parts"
    mkdir -p "$parts/fonts"
    cp "$wasm/index.html" web/site/kelvane.css web/site/manifest.webmanifest "$parts/"
    # The page's modules (the service worker is written by stamp.mjs).
    local modules=()
    for script in web/site/*.js; do
        [ "$script" = web/site/sw.js ] || modules+=("$script")
    done
    cp "${modules[@]}" "$parts/"
    cp "$wasm/kelvane-core.js" "$wasm/kelvane-core.wasm" "$parts/"
    # The pictures come from the core's own drawing, the same as the desktop's.
    node --no-experimental-fetch web/tools/pictures.mjs "$wasm" "$parts"
    # The controls, their words and the start texts' results come from the
    # window's table and the core, and so do their places, sizes and colours.
    node --no-experimental-fetch web/tools/table.mjs "$wasm" "$wasm/table.json"
    node --no-experimental-fetch web/tools/page.mjs "$parts" "$wasm/index.html" "$wasm/table.json"
    node --no-experimental-fetch web/tools/layout.mjs "$parts" "$wasm/table.json"
    # The fonts hold what the page shows, after the page's texts are final.
    node --no-experimental-fetch web/tools/fonts.mjs "$parts" "$wasm/table.json" \
        /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf \
        /usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf
    # The scripts the page loads, without their comments and long local names;
    # the page's modules fetched side by side rather than one after another.
    node web/node_modules/terser/bin/terser "$parts/kelvane-core.js" --compress --mangle \
        --comments /SPDX-License-Identifier/ --output "$parts/kelvane-core.js"
    for script in "${modules[@]}"; do
        script="$parts/$(basename "$script")"
        node web/node_modules/terser/bin/terser "$script" --module --compress --mangle \
            --comments /SPDX-License-Identifier/ --output "$script"
    done
    node web/tools/modules.mjs "$parts"
    node web/tools/compact.mjs "$parts/kelvane.css" "$parts/layout.css"
    rm -rf "$site"
    node web/tools/stamp.mjs "$parts" "$site" web/site/sw.js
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
    ensure_packages chromium firefox-esr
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
    # The tests' home, which must stay empty: the browsers get homes of their
    # own in the run's folder (web/tests/support.mjs).
    home="$tmp/home"
    mkdir -p "$home"
    # Each browser in turn, one browser at a time, each test failing after
    # 60 s. Node before 20 lacks --test-concurrency, so there each file runs
    # on its own.
    status=0
    for browser in ${KELVANE_BROWSERS:-chromium firefox}; do
        echo "== browser tests in $browser"
        if node -e 'process.exit(+process.versions.node.split(".")[0] >= 20 ? 0 : 1)'; then
            (cd web && HOME=$home KELVANE_BROWSER=$browser node --test --test-concurrency=1 \
                --test-timeout=60000 tests/) || status=1
        else
            (cd web && for t in tests/*.test.mjs; do
                HOME=$home KELVANE_BROWSER=$browser node --test --test-timeout=60000 "$t" || exit 1
            done) || status=1
        fi
    done
    if [ -n "$(find "$home" -mindepth 1 -print -quit)" ]; then
        echo "The browser tests wrote into their home (it must stay empty):"
        find "$home" -mindepth 1 | head -20
        status=1
    fi
    exit $status
    ;;
*)
    echo "usage: $0 build | serve [PORT] | test" >&2
    exit 2
    ;;
esac
