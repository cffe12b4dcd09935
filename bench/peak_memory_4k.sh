#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The peak resident memory (VmHWM) of the real program presenting on a
# 3840 by 2160 screen under Xvfb, a generated file of 100 sheets open: after
# ten steps alone, with the console (-c), and with the overview (Tab and
# ten moves of its frame); the median of ROUNDS runs of each, in MiB.
#
#   bash bench/peak_memory_4k.sh [BUILD_DIR] [ROUNDS]
#
# Needs Xvfb and xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(readlink -f "${1:-build}")
rounds=${2:-3}
program=$build/shell/tavolux
[ -x "$program" ] || { echo "peak_memory_4k: build the program first ($program)" >&2; exit 2; }

work=$(mktemp -d)
server=""
cleanup() { [ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 3840x2160x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
server=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$work/display")" QT_QPA_PLATFORM=xcb

python3 - "$work" <<'PY'
import sys
with open(f"{sys.argv[1]}/generated.tvx", "w") as tvx:
    tvx.write("title Generated\nsize 640,480\n")
    for s in range(1, 101):
        tvx.write(f"sheet {s}\nnext {s % 100 + 1}\n")
        for l in range(5):
            tvx.write(f"line Line {l + 1} of sheet {s}: the quick brown fox\npoint 24\n"
                      f"colour {['red', 'blue', 'green', 'pink', 'cyan'][l]}\n")
        tvx.write(f"sub A note of sheet {s}.\n")
PY

# peak OPTIONS KEYS...: the peak after the keys, in KiB.
peak() {
  local options=$1
  shift
  (cd "$work" && exec "$program" $options generated.tvx) >/dev/null 2>"$work/errors" &
  local pid=$! window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Tavolux! : Generated$' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  sleep 1
  for key in "$@"; do xdotool key --window "$window" "$key" 2>/dev/null; sleep 0.1; done
  sleep 0.5
  local hwm
  hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null) || { echo "peak_memory_4k: the program ended early:" >&2; cat "$work/errors" >&2; exit 1; }
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$hwm"
}

median() { sort -n | awk '{a[NR]=$1} END {printf "%.1f MiB\n", a[int((NR+1)/2)] / 1024}'; }

steps=(Right Right Right Right Right Right Right Right Right Right)
moves=(Tab Right Right Down Right Down Left Up Right Right Down)
echo -n "presenting 4K:             "; for _ in $(seq "$rounds"); do peak "-p" "${steps[@]}"; done | median
echo -n "presenting 4K + console:   "; for _ in $(seq "$rounds"); do peak "-p -c" "${steps[@]}"; done | median
echo -n "presenting 4K + overview:  "; for _ in $(seq "$rounds"); do peak "-p" "${moves[@]}"; done | median
