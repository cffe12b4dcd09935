#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# On-screen timings of the real program beside sent (a plain-text presenter)
# under Xvfb, as a person sees them, on the same text (100 generated sheets
# of 10 lines), both measured by the same tools in the same way:
#   - windows of the same size: sent's window takes the whole screen, so the
#     window rows run on a screen the size of the program's frame (menu bar
#     and client), and the presenting rows on 1920x1080 and 3840x2160
#     screens, which both programs fill;
#   - the same region: every step is timed in the same centred 400x300
#     region of both windows (below the menu bar's rows in the window);
#   - start-up with the file to the picture that equals the settled first
#     sheet (a content match; each program's settled picture is taken once
#     at the start), and to its first picture that is not one flat colour;
#   - a click (window) or a key (presenting) to the first change of the
#     region and to the complete frame there (its last change before it
#     stays unchanged for 50 ms), each from the event the program acts on:
#     the program moves on the button release, sent on the press, and both
#     on a key's press (bench/x11/eventclicks.c); the click rows are also
#     timed from the release for both, which gives sent the release's round
#     trip as a head start;
#   - "new sheet, drawn ahead": the next sheet, which the program readies
#     when it shows a sheet (sent draws nothing ahead); "new sheet, not
#     drawn ahead": in presenting mode a typed sheet number and Return jump
#     to a sheet that is no neighbour of one shown before (sent cannot jump:
#     its row is its next slide, which it never draws ahead); "shown before":
#     back and forth between two sheets;
#   - the peak resident memory in the window with the file open;
#   - and, for the clicks, Qt's own floor (bench/x11/qtfloor.cpp) and the
#     X server's (bench/x11/xfloor.c).
# The programs alternate round by round; medians and ratios are printed.
#
#   bash bench/onscreen.sh [BUILD_DIR] [ROUNDS]
#
# Needs Xvfb, xdotool, sent and the X11 libraries (scripts/setup).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(readlink -f "${1:-build}")
rounds=${2:-5}
script=onscreen
source "$root/bench/x11/common.sh"
export QT_QPA_PLATFORM=xcb
# Qt's own floor for a click: a bare widget that swaps two pictures.
qt_floor=""
if g++ -O2 -fPIC "$root/bench/x11/qtfloor.cpp" -o "$tools/qtfloor" \
       $(pkg-config --cflags --libs Qt6Widgets) 2>/dev/null; then
  qt_floor=$tools/qtfloor
fi

# The same lines for both programs: 100 sheets numbered 1 to 100.
generate_text generated 100 100 0

frame=$(frame_size generated.tvx)
[ -n "$frame" ] || { echo "$script: the program's window did not settle" >&2; exit 1; }
start_server window_display "$frame"
start_server hd_display 1920x1080
start_server uhd_display 3840x2160
menu_rows=20  # the window rows leave out the program's menu bar, in both windows

# Each program's settled first sheet on the window screen, to match against.
export DISPLAY=$window_display
size_tavolux=$(settled_picture first.tavolux "$program" generated.tvx)
size_sent=$(settled_picture first.sent sent generated.txt)
[ "$size_tavolux" = "$frame" ] && [ "$size_sent" = "$frame" ] ||
  { echo "$script: windows of unequal size ($size_tavolux, $size_sent, screen $frame)" >&2; exit 1; }

wait_window() {  # pattern, then the first window id
  local id=""
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}

# Per click or key "FIRST COMPLETE" (ms) in the centred 400x300 region.
# With ONSCREEN_LOG set, the tool's whole output is added to that file.
step_times() { "$tools/eventclicks" -r 400x300 -s 150 -q 50 "$@" 2>/dev/null |
                 tee -a "${ONSCREEN_LOG:-/dev/null}" | sed -n 's/^click [0-9]*: \([0-9.]*\) ms complete \([0-9.]*\) ms.*/\1 \2/p'; }

# The peak resident memory (KiB) of a program that shows its window titled
# `pattern`, moves through ten sheets and is ended.
peak_memory() {  # pattern, command...
  local pattern=$1 report=$work/memory
  shift
  rm -f "$report"
  (cd "$work" && exec /usr/bin/time -f '%M' -o "$report" "$@" 2>/dev/null) &
  local timer=$!
  local window
  window=$(wait_window "$pattern")
  sleep 0.3
  for _ in $(seq 10); do xdotool mousemove --window "$window" 300 300 click 1 2>/dev/null; sleep 0.05; done
  sleep 0.2
  pkill -TERM -P "$timer" 2>/dev/null || true
  wait "$timer" 2>/dev/null || true
  tail -1 "$report"
}

declare -A figures
add() { [ -n "$2" ] && figures[$1]+="$2"$'\n'; return 0; }
# Adds each "FIRST COMPLETE" line to the row's two figures.
add_steps() {  # row, lines
  local first complete
  while read -r first complete; do
    [[ -z $first || $first == -* || $complete == -* ]] && continue  # not seen in time
    add "$1|first" "$first"
    add "$1|complete" "$complete"
  done <<<"$2"
}
start() {  # who [--present]: starts the program on the text, sets `window`
  local who=$1
  shift
  if [ "$who" = tavolux ]; then
    (cd "$work" && exec "$program" "$@" generated.tvx) & pids+=($!)
    window=$(wait_window '^Tavolux! : Generated$')
  else
    (cd "$work" && exec sent generated.txt) & pids+=($!)
    window=$(wait_window 'sent')
  fi
  sleep 0.5
}
stop() { kill "${pids[-1]}" 2>/dev/null || true; wait "${pids[-1]}" 2>/dev/null || true; }

for round in $(seq "$rounds"); do
  for who in tavolux sent; do
    export DISPLAY=$window_display
    if [ "$who" = tavolux ]; then
      add_steps "$who start-up with the file" "$(first_picture 10000 first.tavolux "$program" generated.tvx)"
      acting=()  # it moves on the release
    else
      add_steps "$who start-up with the file" "$(first_picture 10000 first.sent sent generated.txt)"
      acting=(-p)  # it moves on the press
    fi
    start "$who"
    window_steps=(-w "$window" -n 10 -y "$menu_rows")
    # Forward through sheets never shown, then back and forth between two,
    # each from the event it acts on; then forward again from the release.
    add_steps "$who click, new sheet (drawn ahead)" "$(step_times "${acting[@]}" "${window_steps[@]}" -b 1)"
    add_steps "$who click, sheet shown before" "$(step_times "${acting[@]}" "${window_steps[@]}" -a -b 1 -B 3)"
    add_steps "$who click from the release, new sheet (drawn ahead)" "$(step_times -R "${window_steps[@]}" -b 1)"
    stop

    if [ "$who" = tavolux ]; then
      add "$who peak memory (MiB)|first" "$(peak_memory '^Tavolux! : Generated$' "$program" generated.tvx |
                                             awk '{printf "%.1f", $1 / 1024}')"
    else
      add "$who peak memory (MiB)|first" "$(peak_memory 'sent' sent generated.txt | awk '{printf "%.1f", $1 / 1024}')"
    fi

    for screen in "1920x1080:$hd_display" "3840x2160:$uhd_display"; do
      export DISPLAY=${screen#*:}
      size=${screen%%:*}
      start "$who" --present
      # Jumps first, so that no sheet jumped to has been a neighbour of one
      # shown before; sent steps to its next slide instead.
      if [ "$who" = tavolux ]; then
        jump=(-k Return -j 37:100)
      else
        jump=(-k Right)
      fi
      add_steps "$who presenting key, new sheet not drawn ahead, $size" "$(step_times -p -w "$window" -n 10 "${jump[@]}")"
      add_steps "$who presenting key, new sheet (drawn ahead), $size" "$(step_times -p -w "$window" -n 10 -k Right)"
      # Back and forth between two sheets: their fonts and glyphs are in
      # use already, so this is the way of the pels to the screen alone.
      add_steps "$who presenting key, shown before, $size" "$(step_times -p -w "$window" -n 10 -a -k Right -K Left)"
      stop
    done
  done
  export DISPLAY=$window_display
  if [ -n "$qt_floor" ]; then
    (cd "$work" && exec "$qt_floor" changed-part) & pids+=($!)
    window=""
    for _ in $(seq 100); do
      window=$(xdotool search --onlyvisible --class qtfloor 2>/dev/null | head -1 || true)
      [ -n "$window" ] && break
      sleep 0.1
    done
    sleep 0.5
    # Each release swaps the picture: every click shows new pels.
    add_steps "qt click from the release" "$(step_times -w "$window" -n 10 -a -b 1 -B 1)"
    stop
  fi
  # xfloor acting on the release, then on the press (-p); each timed from
  # the event it acts on, and from the release.
  for acts_on in release press; do
    if [ "$acts_on" = press ]; then acting=(-p); else acting=(); fi
    (cd "$work" && exec "$tools/xfloor" "${acting[@]}") & pids+=($!)
    window=$(wait_window '^xfloor$')
    sleep 0.5
    add_steps "x click on the $acts_on, from it" "$(step_times "${acting[@]}" -w "$window" -n 10 -a -b 1 -B 1)"
    add_steps "x click on the $acts_on, from the release" "$(step_times -R -w "$window" -n 10 -a -b 1 -B 1)"
    stop
  done
  echo "round $round of $rounds done" >&2
done

median_of() { printf '%s' "${figures[$1]:-}" | grep . | median; }
echo "window ${frame} (both), screens 1920x1080 and 3840x2160; region 400x300; $rounds rounds"
printf '%-62s %9s %9s %7s\n' "what (ms unless said; medians)" "Tavolux!" "sent" "ratio"
for what in "start-up with the file" "click, new sheet (drawn ahead)" "click, sheet shown before" \
            "click from the release, new sheet (drawn ahead)" \
            "presenting key, new sheet not drawn ahead, 1920x1080" \
            "presenting key, new sheet (drawn ahead), 1920x1080" "presenting key, shown before, 1920x1080" \
            "presenting key, new sheet not drawn ahead, 3840x2160" \
            "presenting key, new sheet (drawn ahead), 3840x2160" "presenting key, shown before, 3840x2160" \
            "peak memory (MiB)"; do
  for part in first complete; do
    [ -n "${figures[tavolux $what|$part]:-}" ] || continue
    ours=$(median_of "tavolux $what|$part")
    theirs=$(median_of "sent $what|$part")
    ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "nan" }')
    label=$what
    [ "$what" = "peak memory (MiB)" ] || label="$what, $([ $part = first ] && echo first change || echo complete)"
    printf '%-62s %9s %9s %7s\n' "$label" "$ours" "$theirs" "$ratio"
  done
done
floor_row() {  # figures key, label, note
  printf '%-62s %9s / %s   %s\n' "$2" "$(median_of "$1|first")" "$(median_of "$1|complete")" "$3"
}
echo "floors (first change / complete)"
floor_row "x click on the release, from it" "the X server, acting on the release, from it" \
          "(a bare Xlib window swapping two pictures, same region)"
floor_row "x click on the press, from it" "  acting on the press, from the press" ""
floor_row "x click on the press, from the release" "  acting on the press, from the release" \
          "(the press's head start)"
floor_row "x click on the release, from the release" "  acting on the release, from the release (-R)" ""
if [ -n "$qt_floor" ]; then
  floor_row "qt click from the release" "Qt's bare widget, from the release" "(repainting the changed part)"
fi
