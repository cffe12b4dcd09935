#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The processor time of the real program for one arrow key in the Tab
# overview while presenting on a 3840 by 2160 screen under Xvfb (a generated
# file of 100 sheets): the program's user and system time over KEYS keys
# (Right and Left in turn), less that of as many idle moments, in ms a key.
#
#   bash bench/overview_keys_4k.sh [BUILD_DIR] [KEYS]
#
# Needs Xvfb and xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(readlink -f "${1:-build}")
keys=${2:-200}
script=overview_keys_4k
source "$root/bench/x11/base.sh"

start_server DISPLAY 3840x2160
export DISPLAY QT_QPA_PLATFORM=xcb

generate_coloured generated "" ""

(cd "$work" && exec "$program" -p generated.tvx) >/dev/null 2>"$work/errors" &
pid=$!
pids+=("$pid")
window=$(find_window 100 --name '^Tavolux! : Generated$')
[ -n "$window" ] || { echo "overview_keys_4k: no window" >&2; cat "$work/errors" >&2; exit 1; }
sleep 1
xdotool key --window "$window" Tab
sleep 1
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
idle0=$(ticks); sleep "$(echo "$keys * 0.02" | bc)"; idle1=$(ticks)
start=$(ticks)
for i in $(seq "$keys"); do
  if [ $((i % 2)) -eq 1 ]; then k=Right; else k=Left; fi
  xdotool key --window "$window" "$k"
  sleep 0.02
done
sleep 0.5
end=$(ticks)
echo "$end $start $idle1 $idle0 $hz $keys" |
  awk '{printf "overview key at 4K: %.2f ms of processor a key\n", (($1 - $2) - ($3 - $4)) * 1000 / $5 / $6}'
