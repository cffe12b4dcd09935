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
root=$PWD
build=$(readlink -f "${1:-build}")
rounds=${2:-5}
script=peak_memory
source "$root/bench/x11/base.sh"

start_server DISPLAY 1024x768
export DISPLAY QT_QPA_PLATFORM=xcb
generate_text generated 100 100 0

peak() {
  (cd "$work" && exec "$program" generated.tvx) >/dev/null 2>"$work/errors" &
  local pid=$! window
  window=$(find_window 100 --pid "$pid")
  sleep 0.5
  for _ in $(seq 10); do xdotool mousemove --window "$window" 300 300 click 1 2>/dev/null; sleep 0.05; done
  sleep 0.3
  if [ -n "${PEAK_MEMORY_SMAPS:-}" ]; then cat "/proc/$pid/smaps_rollup" >&2 || true; fi
  peak_and_end "$pid" "the program"
}

for _ in $(seq "$rounds"); do peak; done | tee "$work/figures" >&2
median <"$work/figures" | awk -v n="$(wc -l <"$work/figures")" '{printf "peak resident median %.1f MiB over %d runs\n", $1 / 1024, n}'
