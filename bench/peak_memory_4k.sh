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
root=$PWD
build=$(readlink -f "${1:-build}")
rounds=${2:-3}
script=peak_memory_4k
source "$root/bench/x11/base.sh"

start_server DISPLAY 3840x2160
export DISPLAY QT_QPA_PLATFORM=xcb

generate_coloured generated ": the quick brown fox" notes

# peak OPTIONS KEYS...: the peak after the keys, in KiB.
peak() {
  local options=$1
  shift
  (cd "$work" && exec "$program" $options generated.tvx) >/dev/null 2>"$work/errors" &
  local pid=$! window
  window=$(find_window 100 --name '^Tavolux! : Generated$')
  sleep 1
  for key in "$@"; do xdotool key --window "$window" "$key" 2>/dev/null; sleep 0.1; done
  sleep 0.5
  peak_and_end "$pid" "the program"
}

in_mib() { median | awk '{printf "%.1f MiB\n", $1 / 1024}'; }

steps=(Right Right Right Right Right Right Right Right Right Right)
moves=(Tab Right Right Down Right Down Left Up Right Right Down)
echo -n "presenting 4K:             "; for _ in $(seq "$rounds"); do peak "-p" "${steps[@]}"; done | in_mib
echo -n "presenting 4K + console:   "; for _ in $(seq "$rounds"); do peak "-p -c" "${steps[@]}"; done | in_mib
echo -n "presenting 4K + overview:  "; for _ in $(seq "$rounds"); do peak "-p" "${moves[@]}"; done | in_mib
