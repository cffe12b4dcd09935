#!/usr/bin/env bash
# The first picture and the first sheet of a file of 100,000 generated
# sheets of 10 lines, beside sent's first slide of the same text, under
# Xvfb, round by round in turn; medians and ratios are printed. The first
# picture is the program's first frame that is not one flat colour (its
# splash, put up before the file is read); the first sheet is the moment the
# file's sheet is on the screen, which is what sent's first frame shows.
#
#   bash bench/big_file_first_frame.sh [BUILD_DIR] [ROUNDS]
#
# Needs the X11 timing tools' sources (TAVOLUX_X11_TOOLS, default
# ../shared/tools beside the repository), Xvfb and sent.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(readlink -f "${1:-build}")
rounds=${2:-7}
script=big_file_first_frame
source "$root/bench/x11/common.sh"

# 100,000 sheets numbered 2 to 30000, 1, 2, ... (numbers stop at 32767),
# as the loading benchmarks number them.
generate_text big 100000 30000 1

start_server DISPLAY 1024x768 -noreset
export DISPLAY QT_QPA_PLATFORM=xcb

picture=() sheet=() peer=()
for _ in $(seq "$rounds"); do
  picture+=("$(cd "$work" && "$tools/firstframe" -t 30000 "$program" big.tvx 2>/dev/null |
               sed -n 's/.*drawn_ms \([0-9.]*\).*/\1/p')")
  sheet+=("$(cd "$work" && "$tools/firstsheet" -t 30000 'Tavolux! : Generated' "$program" big.tvx 2>/dev/null |
             sed -n 's/.*shown_ms \([0-9.]*\).*/\1/p')")
  peer+=("$(cd "$work" && "$tools/firstframe" -t 30000 sent big.txt 2>/dev/null |
            sed -n 's/.*drawn_ms \([0-9.]*\).*/\1/p')")
done
p=$(printf '%s\n' "${picture[@]}" | median)
s=$(printf '%s\n' "${sheet[@]}" | median)
q=$(printf '%s\n' "${peer[@]}" | median)
awk -v p="$p" -v s="$s" -v q="$q" 'BEGIN {
  printf "first picture (the splash)  %8.1f ms   sent %8.1f ms   ratio %.2f\n", p, q, p / q
  printf "first sheet of the file     %8.1f ms   sent %8.1f ms   ratio %.2f\n", s, q, s / q
}'
