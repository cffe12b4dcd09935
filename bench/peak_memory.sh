#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The peak resident memory (VmHWM) of the real program in its window under
# Xvfb with a generated file of 100 sheets open, after clicking through ten
# sheets; the median of ROUNDS runs, in MiB.
#
#   bash bench/peak_memory.sh [BUILD_DIR] [ROUNDS]
#
# Needs Xvfb and xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(readlink -f "${1:-build}")
rounds=${2:-5}
program=$build/shell/tavolux
[ -x "$program" ] || { echo "peak_memory: build the program first ($program)" >&2; exit 2; }

work=$(mktemp -d)
server=""
cleanup() { [ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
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

peak() {
  (cd "$work" && exec "$program" generated.tvx) >/dev/null 2>"$work/errors" &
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
  hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null) || { echo "peak_memory: the program ended early:" >&2; cat "$work/errors" >&2; exit 1; }
  if [ -n "${PEAK_MEMORY_SMAPS:-}" ]; then cat "/proc/$pid/smaps_rollup" >&2; fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$hwm"
}

for _ in $(seq "$rounds"); do peak; done | tee "$work/figures" >&2
sort -n "$work/figures" | awk '{v[NR]=$1} END {printf "peak resident median %.1f MiB over %d runs\n", (NR % 2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2) / 1024, NR}'
