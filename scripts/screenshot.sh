#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Photographs the main window on a virtual display with a window manager, as
# the user sees it right after the start.
# Usage: scripts/screenshot.sh PATH/TO/kelvane [OUTPUT.png]
# (default output: docs/images/main-window.png). Builds nothing.
set -euo pipefail
if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 PATH/TO/kelvane [OUTPUT.png]" >&2
    exit 2
fi
binary=$(realpath "$1")
cd "$(dirname "$0")/.."
output=${2:-docs/images/main-window.png}
source scripts/setup.sh
ensure_packages xvfb openbox imagemagick xdotool x11-utils

# The first free display number from 99 on.
number=99
while [ -e "/tmp/.X${number}-lock" ] || [ -e "/tmp/.X11-unix/X${number}" ]; do
    number=$((number + 1))
done
export DISPLAY=":${number}"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

pids=()
trap end_started EXIT

Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids=("$!" "${pids[@]}")
for _ in $(seq 50); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
openbox >/dev/null 2>&1 &
pids=("$!" "${pids[@]}")
sleep 1

"$binary" &
pids=("$!" "${pids[@]}")
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kelvane V2\.3$' | head -n 1)
# Let the window manager frame it and the window paint.
sleep 2

mkdir -p "$(dirname "$output")"
import -silent -frame -window "$window" "$output"
echo "wrote $output"

# --- The German captions and the About window -------------------------------
# Next to the main window's picture: main-window-german.png after a press on
# "deutsch", and about-window.png with Help > About open in front of it.
images=$(dirname "$output")
# "deutsch" sits in the tool bar under the menu bar, 50 pixels from the left.
xdotool mousemove --window "$window" 77 34 click 1
sleep 1
import -silent -frame -window "$window" "$images/main-window-german.png"
echo "wrote $images/main-window-german.png"

# Help is the second menu; Down and Return choose its only item, About.
xdotool mousemove --window "$window" 53 10 click 1
sleep 0.5
xdotool key Down Return
timeout 20 xdotool search --sync --onlyvisible --name '^About$' >/dev/null
sleep 1
# Both windows at their designed places: the About window's frame from
# 107,161 and the main window's up to 873,603, with a margin.
import -silent -window root -crop 782x464+99+147 +repage "$images/about-window.png"
echo "wrote $images/about-window.png"
