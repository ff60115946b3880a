# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by run.sh and test.sh: installs the Debian packages that are missing
# and generates the locale the tests need.
# Usage: source scripts/setup.sh; ensure_packages pkg...
# The package lists below are for the scripts that source this file.
# shellcheck shell=bash disable=SC2034

# Sets the caller's array `sudo` to what runs a command as root; without root
# and without sudo, says what to run by hand ($1) and exits.
find_root() {
    sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "Please run as root:" >&2
            echo "  $1" >&2
            exit 1
        fi
    fi
}

ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -ne 0 ]; then
        echo "Installing missing packages: ${missing[*]}"
        local sudo
        find_root "apt-get update && apt-get install -y ${missing[*]}"
        # Another install running at the same time is waited for, not failed.
        local wait=(-o DPkg::Lock::Timeout=600)
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${wait[@]}" update -qq
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
    fi
    # The number tests print under a German locale, where printf writes a
    # decimal comma; the locales package brings only its sources.
    if [[ " $* " == *" locales "* ]]; then
        ensure_german_locale
    fi
}

# Generates de_DE.UTF-8 once (as root); does nothing when it exists.
ensure_german_locale() {
    if locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
        return 0
    fi
    echo "Generating the locale de_DE.UTF-8"
    local sudo
    find_root "echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen && locale-gen --keep-existing"
    if grep -q '^# *de_DE\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
        "${sudo[@]}" sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    elif ! grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
        echo 'de_DE.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
    fi
    # --keep-existing: the locales generated before stay as they are.
    "${sudo[@]}" locale-gen --keep-existing >/dev/null
}

# What building and running the window needs.
KELVANE_BUILD_PACKAGES=(g++ cmake ninja-build pkg-config qt6-base-dev libgl-dev libcups2-dev zlib1g-dev
    fonts-liberation)
# What the whole test suite needs beyond that.
KELVANE_TEST_PACKAGES=(locales libgtest-dev libgmock-dev libbenchmark-dev appstream desktop-file-utils
    clang libclang-rt-14-dev dpkg-dev debhelper devscripts lintian man-db cups-daemon cups-client acl xvfb
    openbox x11-utils xdotool)
# What scripts/lint.sh needs.
KELVANE_LINT_PACKAGES=(clang-format-14 clang-tidy-14 shellcheck jq)
# What the 64-bit ARM cross build and its tests under emulation need
# (the arm64 packages after `dpkg --add-architecture arm64`).
KELVANE_ARM64_PACKAGES=(cmake ninja-build g++-aarch64-linux-gnu qemu-user
    libgtest-dev:arm64 libgmock-dev:arm64 zlib1g-dev:arm64)
# What building the browser edition and its tests need (node and npm come
# from Debian's nodejs and npm where no node is installed).
KELVANE_WEB_PACKAGES=(emscripten cmake ninja-build fonts-liberation python3-fonttools python3-brotli chromium
    firefox-esr)

ensure_node() {
    # A node from elsewhere (NodeSource, nvm) stays: Debian's nodejs would replace it.
    command -v node >/dev/null 2>&1 || ensure_packages nodejs
    command -v npm >/dev/null 2>&1 || ensure_packages npm
}

# The web tools' npm packages (tests, minifier, lint), exactly as the lock
# file names them; run from the checkout's top.
ensure_test_modules() {
    (cd web && if [ ! -d node_modules ] || [ package-lock.json -nt node_modules ]; then
        npm ci --no-audit --no-fund; fi)
}

# Ends the background processes a script started, newest first (their ids in
# the caller's array `pids`), and waits for them.
end_started() {
    local pid
    # shellcheck disable=SC2154 # the caller's array
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
}
