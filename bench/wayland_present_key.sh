#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A presenting key on Wayland: the program presenting on a headless sway
# (one 1280x720 output, pixman; the 600 by 400 page of the talk at scale
# 1) beside Qt's bare widget there, full screen, repainting a 600x400 block
# in the middle (bench/x11/qtfloor.cpp), round by round in turn. Each key is typed by wtype; the time is the client's, from the key's
# event reaching it to the commit of the new picture (both read from
# libwayland's own log, WAYLAND_DEBUG=client, which costs both the same), so
# it leaves out the compositor's part, which is the same for both.
#   bash bench/wayland_present_key.sh [BUILD_DIR] [ROUNDS] [KEYS]
# XWayland is not measured here: on this machine its display is answered by
# another X server (see the desktop table in the README).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../build}")
rounds=${2:-5}
keys=${3:-20}
program=$build/shell/tavolux
examples=$(realpath "$here/../examples")
work=$(mktemp -d /tmp/tavolux-wlkey.XXXXXX)
chmod 755 "$work"
kind=sway manager=sway desktop=sway
# shellcheck source=tests/desktop/desktops.sh
source "$here/../tests/desktop/desktops.sh"
pid=
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null; stop_desktop; rm -rf "$work"' EXIT
missing=$(desktop_missing "$desktop")
[ -z "$missing" ] || { echo "skipped: $missing"; exit 77; }
floor=$work/qtfloor
g++ -O2 -fPIC "$here/x11/qtfloor.cpp" -o "$floor" $(pkg-config --cflags --libs Qt6Widgets) ||
  { echo "skipped: Qt's bare widget did not build"; exit 77; }
start_desktop "$desktop" || { echo "skipped: sway did not start"; exit 77; }

# Milliseconds from each key press's event to the client's next commit of
# a new buffer, one a line, from libwayland's log.
key_to_commit() {  # log
  python3 - "$1" <<'PY'
import re, sys
stamp = re.compile(r"^\[\s*([0-9.]+)\]\s*(->)?\s*(\S+)")
pressed = None
attached = False
for line in open(sys.argv[1], errors="replace"):
    m = stamp.match(line)
    if not m:
        continue
    t, sent, call = float(m.group(1)), m.group(2), m.group(3)
    if not sent and ".key(" in line and line.rstrip().endswith(", 1)"):
        pressed, attached = t, False
    elif pressed is not None and sent and ".attach(" in call:
        attached = True
    elif pressed is not None and attached and sent and call.endswith(".commit()"):
        print(f"{t - pressed:.3f}")
        pressed = None
PY
}

run_one() {  # name command...: types the keys, prints the times
  local name=$1 log=$work/$1.log
  shift
  (cd "$examples" && exec env WAYLAND_DEBUG=client QT_QPA_PLATFORM=wayland "$@" 2>"$log" >/dev/null) &
  pid=$!
  # Shown and settled: the first picture committed, then a rest.
  for _ in $(seq 100); do grep -q 'attach(' "$log" 2>/dev/null && break; sleep 0.1; done
  sleep 1.5
  local i key=Right
  for ((i = 0; i < keys; i++)); do
    wtype -k "$key"
    # The program steps forward and back, so every key changes the sheet.
    if [ "$key" = Right ]; then key=Left; else key=Right; fi
    sleep 0.25
  done
  sleep 0.5
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=
  key_to_commit "$log" >>"$work/$name.times"
}

median() { sort -n | awk '{v[NR]=$1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }

for ((round = 1; round <= rounds; round++)); do
  run_one tavolux "$program" --present talk.tvx
  run_one floor "$floor" full-screen
done
for name in tavolux floor; do
  printf '%-8s median %s ms over %s keys\n' "$name" "$(median <"$work/$name.times")" "$(wc -l <"$work/$name.times")"
done
