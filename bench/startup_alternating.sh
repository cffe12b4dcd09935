#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up with the 100-sheet text of bench/onscreen.sh to the picture that
# equals each program's settled first sheet (and to its first picture that
# is not one flat colour), for several builds of the program and sent,
# round by round in turn, each on an X server of its own (so that a session
# bus one of them starts for its display is not found by another); medians.
#
#   bash bench/startup_alternating.sh ROUNDS BUILD_DIR... [sent]
#
# Needs Xvfb and sent (scripts/setup).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
rounds=${1:?rounds}
shift
[ $# -gt 0 ] || { echo "startup_alternating: name at least one build folder" >&2; exit 2; }
build=$(readlink -f "$1")  # its timing tools serve every row
script=startup_alternating
source "$root/bench/x11/common.sh"
export QT_QPA_PLATFORM=xcb
generate_text generated 100 100 0
frame=$(frame_size generated.tvx)
[ -n "$frame" ] || { echo "$script: the program's window did not settle" >&2; exit 1; }

labels=()
declare -A displays commands
for who in "$@"; do
  label=$who
  if [ "$who" = sent ]; then commands[$label]="sent generated.txt"
  else commands[$label]="$(readlink -f "$who")/shell/tavolux generated.tvx"; fi
  start_server display "$frame"
  displays[$label]=$display
  labels+=("$label")
  DISPLAY=$display settled_picture "first.$(echo "$label" | tr / _)" ${commands[$label]} >/dev/null
done
for _ in $(seq "$rounds"); do
  for label in "${labels[@]}"; do
    echo "$label $(DISPLAY=${displays[$label]} first_picture 10000 "first.$(echo "$label" | tr / _)" ${commands[$label]})"
  done
done > "$work/figures"
for label in "${labels[@]}"; do
  first=$(awk -v l="$label" '$1 == l && $2 !~ /^-/ && $3 !~ /^-/ {print $2}' "$work/figures" | median)
  complete=$(awk -v l="$label" '$1 == l && $2 !~ /^-/ && $3 !~ /^-/ {print $3}' "$work/figures" | median)
  printf '%-40s first %6s ms, complete %6s ms\n' "$label" "$first" "$complete"
done
