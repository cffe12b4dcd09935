#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window's peak resident memory (VmHWM) beside Qt's own floor, round by
# round in turn under Xvfb: the program with a generated file of 100 sheets
# (as bench/peak_memory.sh makes it) and a bare Qt main window with a menu
# bar of the program's two menus over a 640x480 widget
# (bench/x11/qtmenufloor.cpp), each after ten clicks; medians in MiB and
# the difference.
#
#   bash bench/window_memory_floor.sh [BUILD_DIR] [ROUNDS]
#
# Needs Xvfb, xdotool and Qt's development files (for the floor).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(readlink -f "${1:-build}")
rounds=${2:-5}
script=window_memory_floor
source "$root/bench/x11/base.sh"

g++ -O2 -fPIC "$root/bench/x11/qtmenufloor.cpp" -o "$work/qtmenufloor" \
  $(pkg-config --cflags --libs Qt6Widgets) ||
  { echo "window_memory_floor: the floor does not build" >&2; exit 2; }
start_server DISPLAY 1024x768
export DISPLAY QT_QPA_PLATFORM=xcb
generate_text generated 100 100 0

# peak COMMAND...: the peak after ten clicks, in KiB.
peak() {
  (cd "$work" && exec "$@") >/dev/null 2>"$work/errors" &
  local pid=$! window
  window=$(find_window 100 --pid "$pid")
  sleep 0.5
  for _ in $(seq 10); do xdotool mousemove --window "$window" 300 300 click 1 2>/dev/null; sleep 0.05; done
  sleep 0.3
  peak_and_end "$pid" "$1"
}

for _ in $(seq "$rounds"); do
  peak "$program" generated.tvx >>"$work/ours"
  peak "$work/qtmenufloor" >>"$work/floor"
done
awk -v a="$(mib "$work/ours")" -v b="$(mib "$work/floor")" -v n="$rounds" 'BEGIN {
  printf "window, 100 sheets %6.1f MiB   bare Qt menu window %6.1f MiB   above it %.1f MiB (medians of %d, in turn)\n", a, b, a - b, n
}'
