#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up with a file of 100,000 generated sheets of 10 lines beside sent
# on the same text, under Xvfb, round by round in turn; medians and ratios
# are printed. Both windows are the same size (sent's takes the screen, which
# is made the size of the program's frame) and both are timed the same way
# (bench/x11/firstpicture.c): to the first picture that is not one flat
# colour (the program's splash, put up before the file is read; sent's first
# slide) and to the picture that equals the program's settled first sheet
# (a content match, taken once before the rounds).
#
#   bash bench/big_file_first_frame.sh [BUILD_DIR] [ROUNDS]
#
# Needs Xvfb, sent and the X11 libraries (scripts/setup).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(readlink -f "${1:-build}")
rounds=${2:-7}
script=big_file_first_frame
source "$root/bench/x11/common.sh"
export QT_QPA_PLATFORM=xcb

# 100,000 sheets numbered 2 to 30000, 1, 2, ... (numbers stop at 32767),
# as the loading benchmarks number them.
generate_text big 100000 30000 1

frame=$(frame_size big.tvx)
[ -n "$frame" ] || { echo "$script: the program's window did not settle" >&2; exit 1; }
start_server DISPLAY "$frame" -noreset
export DISPLAY
settled_picture first.tavolux "$program" big.tvx >/dev/null
settled_picture first.sent sent big.txt >/dev/null

ours_first=() ours_complete=() theirs_first=() theirs_complete=()
for _ in $(seq "$rounds"); do
  read -r first complete <<<"$(first_picture 30000 first.tavolux "$program" big.tvx)"
  ours_first+=("$first") ours_complete+=("$complete")
  read -r first complete <<<"$(first_picture 30000 first.sent sent big.txt)"
  theirs_first+=("$first") theirs_complete+=("$complete")
done
a=$(printf '%s\n' "${ours_first[@]}" | median)
b=$(printf '%s\n' "${ours_complete[@]}" | median)
c=$(printf '%s\n' "${theirs_first[@]}" | median)
d=$(printf '%s\n' "${theirs_complete[@]}" | median)
awk -v a="$a" -v b="$b" -v c="$c" -v d="$d" -v frame="$frame" 'BEGIN {
  printf "windows %s (both)\n", frame
  printf "first picture (the splash)        %8.1f ms   sent %8.1f ms   ratio %.2f\n", a, c, a / c
  printf "complete first sheet of the file  %8.1f ms   sent %8.1f ms   ratio %.2f\n", b, d, b / d
}'
