#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Time from a screen's arrival to the audience's view shown on it: presenting
# with the console on the two-screen Xorg (dummy driver) with Openbox, the
# second output switched off, then on; the clock runs from the moment xrandr
# has switched it on until the audience's window is mapped and fills the new
# screen (xwininfo asked every 5 ms). Prints each run and the median.
#   bash bench/hotplug_audience.sh [PROGRAM] [RUNS]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "${1:-$here/../build/shell/tavolux}")
runs=${2:-7}
examples=$(realpath "$here/../examples")
work=$(mktemp -d /tmp/tavolux-hotplug.XXXXXX)
chmod 755 "$work"
kind=x11 manager=openbox desktop=x11two-openbox
# shellcheck source=tests/desktop/desktops.sh
source "$here/../tests/desktop/desktops.sh"
pid=
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null; stop_desktop; rm -rf "$work"' EXIT
missing=$(desktop_missing "$desktop")
[ -z "$missing" ] || { echo "skipped: $missing"; exit 77; }
start_desktop "$desktop" || { echo "skipped: the two-screen server did not start"; exit 77; }

now_ms() { date +%s%3N; }
audience_on() {  # window x y w h: mapped and filling that rectangle
  local info
  info=$(xwininfo -id "$1" 2>/dev/null) || return 1
  grep -q 'IsViewable' <<<"$info" || return 1
  [ "$(awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF} /Height:/ {h=$NF}
             END {print x, y, w, h}' <<<"$info")" = "$2 $3 $4 $5" ]
}

times=()
for ((run = 1; run <= runs; run++)); do
  xrandr --output DUMMY1 --off
  sleep 1
  (cd "$examples" && exec env QT_QPA_PLATFORM=xcb "$program" --present --console talk.tvx >"$work/p.log" 2>&1) &
  pid=$!
  sleep 3
  add_x_output DUMMY1 "${two_screens[1]}" "${two_screens[0]%x*}"
  start=$(now_ms)
  shown=
  for ((i = 0; i < 400; i++)); do
    for id in $(xdotool search --pid "$pid" 2>/dev/null); do
      [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "Tavolux! : Keeping bees in the city" ] || continue
      audience_on "$id" 1920 0 1280 1024 && { shown=$(now_ms); break 2; }
    done
    sleep 0.005
  done
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=
  if [ -n "$shown" ]; then
    times+=($((shown - start)))
    echo "run $run: $((shown - start)) ms"
  else
    echo "run $run: not shown on the new screen within the wait"
  fi
done
[ "${#times[@]}" -gt 0 ] || exit 1
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}')
echo "screen arrival to the audience's view on it: median $median ms over ${#times[@]} runs"
