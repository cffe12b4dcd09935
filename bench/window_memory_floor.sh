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
program=$build/shell/tavolux
[ -x "$program" ] || { echo "window_memory_floor: build the program first ($program)" >&2; exit 2; }

work=$(mktemp -d)
server=""
cleanup() { [ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
g++ -O2 -fPIC "$root/bench/x11/qtmenufloor.cpp" -o "$work/qtmenufloor" \
  $(pkg-config --cflags --libs Qt6Widgets) ||
  { echo "window_memory_floor: the floor does not build" >&2; exit 2; }
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
server=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$work/display")" QT_QPA_PLATFORM=xcb

python3 - "$work" <<'PY'
import sys
faces = ["Helv", "Tms Rmn", "Courier", "System Proportional", "System Monospaced"]
points = [8, 10, 12, 14, 18, 24, 30]
with open(f"{sys.argv[1]}/generated.tvx", "w") as tvx:
    tvx.write("title Generated\nsize 640,480\n")
    n = 0
    for s in range(1, 101):
        tvx.write(f"sheet {s}\nnext {s % 100 + 1}\n")
        for l in range(10):
            tvx.write(f"line Line {l + 1} of sheet {s}: the quick brown fox\n"
                      f"font {faces[n % 5]}\npoint {points[n % 7]}\n"
                      f"type {'B' if n % 4 == 0 else 'I' if n % 4 == 1 else 'normal'}\n")
            n += 1
PY

# peak COMMAND...: the peak after ten clicks, in KiB.
peak() {
  (cd "$work" && exec "$@") >/dev/null 2>"$work/errors" &
  local pid=$! window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  sleep 0.5
  for _ in $(seq 10); do xdotool mousemove --window "$window" 300 300 click 1 2>/dev/null; sleep 0.05; done
  sleep 0.3
  local hwm
  hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null) ||
    { echo "window_memory_floor: $1 ended early:" >&2; cat "$work/errors" >&2; exit 1; }
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$hwm"
}

for _ in $(seq "$rounds"); do
  peak "$program" generated.tvx >>"$work/ours"
  peak "$work/qtmenufloor" >>"$work/floor"
done
median() { sort -n "$1" | awk '{v[NR]=$1} END {print (NR % 2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2) / 1024}'; }
awk -v a="$(median "$work/ours")" -v b="$(median "$work/floor")" -v n="$rounds" 'BEGIN {
  printf "window, 100 sheets %6.1f MiB   bare Qt menu window %6.1f MiB   above it %.1f MiB (medians of %d, in turn)\n", a, b, a - b, n
}'
