#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the window many times at each scale on a 1280 x 900 virtual display
# under a window manager, with every core kept busy, and tells per scale how
# often its whole frame (title bar included) came to rest on the screen, and
# how far it reached past the screen's edges at worst.
# Usage: scripts/placement.sh PATH/TO/kelvane [STARTS_PER_SCALE] (default 50).
# Builds nothing. Exits 1 when any start left part of the frame off the screen
# or, at scale 1, the frame off its designed place.
set -euo pipefail
if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 PATH/TO/kelvane [STARTS_PER_SCALE]" >&2
    exit 2
fi
binary=$(realpath "$1")
starts=${2:-50}
cd "$(dirname "$0")/.."
source scripts/setup.sh
ensure_packages xvfb openbox x11-utils xdotool

width=1280
height=900
designed="262 155 611 448"

work=$(mktemp -d)
pids=()
# shellcheck disable=SC2317 # run by the trap
cleanup() {
    end_started
    rm -rf "$work"
}
trap cleanup EXIT

# The server names a free display once it takes clients.
Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp -noreset \
    3>"$work/display" 2>"$work/xvfb.log" &
pids=("$!" "${pids[@]}")
for _ in $(seq 300); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
[ "$DISPLAY" != ":" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
unset WAYLAND_DISPLAY QT_SCALE_FACTOR
export QT_QPA_PLATFORM=xcb HOME="$work"

openbox >"$work/openbox.log" 2>&1 &
pids=("$!" "${pids[@]}")
for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done

# The load: one busy loop per core.
for _ in $(seq "$(nproc)"); do
    (while :; do :; done) &
    pids=("$!" "${pids[@]}")
done

# "x y width height" of the window's frame, or nothing until it is framed.
frame_of() {
    local client extents
    client=$(xwininfo -id "$1" 2>/dev/null) || return 0
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ,)
    [ -n "$extents" ] || return 0
    awk -v e="$extents" '
        BEGIN { split(e, m, " ") }
        /Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF }
        END { print x - m[1], y - m[3], w + m[1] + m[2], h + m[3] + m[4] }' <<<"$client"
}

# The frame once it has stayed the same for a second (30 seconds at most).
settled_frame() {
    local last="" now since=${EPOCHREALTIME/./} start=${EPOCHREALTIME/./}
    while [ $((${EPOCHREALTIME/./} - start)) -lt 30000000 ]; do
        now=$(frame_of "$1")
        if [ -z "$now" ] || [ "$now" != "$last" ]; then
            last=$now since=${EPOCHREALTIME/./}
        elif [ $((${EPOCHREALTIME/./} - since)) -ge 1000000 ]; then
            break
        fi
        sleep 0.05
    done
    echo "$last"
}

failed=0
for scale in 1 1.5 2; do
    whole=0 at_design=0 left=0 top=0 right=0 bottom=0 largest=""
    for _ in $(seq "$starts"); do
        QT_SCALE_FACTOR=$scale "$binary" >>"$work/kelvane.log" 2>&1 &
        program=$!
        window=$(timeout 30 xdotool search --sync --all --onlyvisible --pid "$program" \
            --name '^Kelvane V2\.3$' | head -n 1)
        read -r x y w h <<<"$(settled_frame "$window")"
        kill "$program"
        wait "$program" 2>/dev/null || true
        beyond_left=$((x < 0 ? -x : 0))
        beyond_top=$((y < 0 ? -y : 0))
        beyond_right=$((x + w > width ? x + w - width : 0))
        beyond_bottom=$((y + h > height ? y + h - height : 0))
        if [ $((beyond_left + beyond_top + beyond_right + beyond_bottom)) -eq 0 ]; then
            whole=$((whole + 1))
        fi
        [ "$x $y $w $h" = "$designed" ] && at_design=$((at_design + 1))
        left=$((beyond_left > left ? beyond_left : left))
        top=$((beyond_top > top ? beyond_top : top))
        right=$((beyond_right > right ? beyond_right : right))
        bottom=$((beyond_bottom > bottom ? beyond_bottom : bottom))
        [ -n "$largest" ] && [ $((w * h)) -le "${largest%% *}" ] || largest="$((w * h)) ${w}x${h}"
    done
    line="scale $scale: $starts starts, whole frame on the screen $whole"
    [ "$scale" = 1 ] && line+=", at the designed place and size $at_design"
    echo "$line; worst past the edges (px): left $left, top $top, right $right, bottom $bottom;" \
        "largest frame ${largest#* }"
    if [ "$whole" -ne "$starts" ] || { [ "$scale" = 1 ] && [ "$at_design" -ne "$starts" ]; }; then
        failed=1
    fi
done
exit "$failed"
