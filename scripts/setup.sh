# Shared by run.sh and test.sh: installs the Debian packages that are missing.
# Usage: source scripts/setup.sh; ensure_packages pkg...

ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "Please install the missing packages as root:" >&2
            echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
            exit 1
        fi
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building and running the window needs.
KELVANE_BUILD_PACKAGES=(g++ cmake ninja-build pkg-config qt6-base-dev libgl-dev fonts-liberation)
# What the whole test suite needs beyond that.
KELVANE_TEST_PACKAGES=(locales libgtest-dev libgmock-dev libbenchmark-dev appstream desktop-file-utils
    clang libclang-rt-14-dev dpkg-dev)
# What the 64-bit ARM cross build and its tests under emulation need
# (the arm64 packages after `dpkg --add-architecture arm64`).
KELVANE_ARM64_PACKAGES=(cmake ninja-build g++-aarch64-linux-gnu qemu-user
    libgtest-dev:arm64 libgmock-dev:arm64)
# What building the browser edition and its tests need (node and npm come
# from Debian's nodejs and npm where no node is installed).
KELVANE_WEB_PACKAGES=(emscripten cmake ninja-build fonts-liberation chromium)
