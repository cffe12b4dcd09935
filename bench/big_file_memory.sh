#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The peak resident memory (VmHWM) of the program with the file of 100,000
# generated sheets of bench/big_file_first_frame.sh, once its first sheet is
# on the screen, beside sent on the same text, round by round in turn under
# Xvfb; medians in MiB and the ratio.
#
#   bash bench/big_file_memory.sh [BUILD_DIR] [ROUNDS]
#
# Needs Xvfb, xdotool and sent.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(readlink -f "${1:-build}")
rounds=${2:-5}
script=big_file_memory
source "$root/bench/x11/common.sh"
export QT_QPA_PLATFORM=xcb

generate_text big 100000 30000 1
start_server DISPLAY 1024x768 -noreset
export DISPLAY

# peak COMMAND...: the peak once the window shows and has had 2.5 s to
# load and draw (the program reads 100,000 sheets in well under one), in KiB.
peak() {
  (cd "$work" && exec "$@") >/dev/null 2>"$work/errors" &
  local pid=$! window=""
  for _ in $(seq 300); do
    # sent names no process on its window: it is found by its class.
    window=$( (xdotool search --onlyvisible --pid "$pid" 2>/dev/null ||
               xdotool search --onlyvisible --class "$(basename "$1")" 2>/dev/null) | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "$script: $1 showed no window" >&2; cat "$work/errors" >&2; exit 1; }
  sleep 2.5
  peak_and_end "$pid" "$1"
}

for _ in $(seq "$rounds"); do
  peak "$program" big.tvx >>"$work/ours"
  peak sent big.txt >>"$work/sent"
done
awk -v a="$(mib "$work/ours")" -v b="$(mib "$work/sent")" -v n="$rounds" -v bytes="$(stat -c %s "$work/big.tvx")" 'BEGIN {
  printf "100,000 sheets (%.1f MB): %.1f MiB   sent %.1f MiB   ratio %.2f (medians of %d, in turn)\n", bytes / 1e6, a, b, a / b, n
}'
