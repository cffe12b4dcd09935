#!/usr/bin/env bash
# On-screen timings of the real program beside sent (a plain-text presenter)
# under Xvfb, as a person sees them, on the same text (100 generated sheets
# of 10 lines) and the same centred 400x300 region of each window:
#   - start-up to the first picture (the splash; sent: its first slide),
#   - start-up with the file to its first sheet on the screen,
#   - a button release to the next sheet's pels, new sheets and sheets
#     shown before,
#   - presenting mode: a key to the next sheet's pels on 1920x1080 and on
#     3840x2160 screens (sent's window fills the screen as well), new
#     sheets and sheets shown before,
#   - the peak resident memory in the window with the file open,
#   - and, for the clicks, Qt's own floor (the shared tools' qtfloor) and
#     the X server's (bench/x11/xfloor.c).
# How the clicks are timed:
#   - "click, ..." rows: the shared tools' `clicks` sends the press, syncs,
#     sends the release, syncs and only then starts its clock. The program
#     moves on the release; sent moves on the press, so when the clock
#     starts sent has been at work for at least the release's round trip,
#     and for the whole of its drawing when that reaches the server before
#     the release does.
#   - "click from the acting event, ..." rows: bench/x11/eventclicks.c
#     starts the clock at the event each program acts on: for the program
#     at the release (the press is sent, then after a 20 ms gap the
#     reference grab, the release and the clock), for sent at the press
#     (-p: the press, the clock; the release once the change is seen).
#   - the X server's floor: xfloor acting on the release timed by `clicks`
#     (as before), xfloor acting on the press timed by `clicks` (the head
#     start such a program gets), and each timed by eventclicks from the
#     event it acts on; Qt's floor by `clicks` and by eventclicks.
#   Compare rows of one tool: eventclicks compares each grab in place,
#   while `clicks` copies each grab into memory of its own first, which
#   adds to every figure it gives.
# The programs alternate round by round; medians and ratios are printed.
#
#   bash bench/onscreen.sh [BUILD_DIR] [ROUNDS]
#
# Needs the X11 timing tools' sources (TAVOLUX_X11_TOOLS, default
# ../shared/tools beside the repository), Xvfb, xdotool and sent.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(readlink -f "${1:-build}")
rounds=${2:-5}
script=onscreen
source "$root/bench/x11/common.sh"
# The X server's own floor for a click: a bare Xlib window on one thread.
cc -O2 -Wall -Wextra "$root/bench/x11/xfloor.c" -o "$tools/xfloor" -lX11 -lXext
# Clicks timed from the event the program acts on (press or release).
cc -O2 -Wall -Wextra "$root/bench/x11/eventclicks.c" -o "$tools/eventclicks" -lX11 -lXext -lXtst
# Qt's own floor for a click: a bare widget that swaps two pictures.
qt_floor=""
if [ -f "$tools_src/qtfloor.cpp" ] &&
   g++ -O2 -fPIC "$tools_src/qtfloor.cpp" -o "$tools/qtfloor" \
       $(pkg-config --cflags --libs Qt6Widgets) 2>/dev/null; then
  qt_floor=$tools/qtfloor
fi

start_server window_display 1024x768
start_server hd_display 1920x1080
start_server uhd_display 3840x2160
export QT_QPA_PLATFORM=xcb

# The same lines for both programs: 100 sheets numbered 1 to 100.
generate_text generated 100 100 0

# firstframe prints when the window is mapped and when it first shows
# more than one flat colour; the second figure counts.
first_frame() { (cd "$work" && "$tools/firstframe" -t 10000 "$@" 2>/dev/null) |
                  sed -n 's/.*drawn_ms \([0-9.]*\).*/\1/p'; }
# firstsheet prints when the window takes the file's title and when the
# sheet's pels are on the screen; the second counts.
first_sheet() { (cd "$work" && "$tools/firstsheet" -t 10000 "$@" 2>/dev/null) |
                  sed -n 's/.*shown_ms \([0-9.]*\).*/\1/p'; }

wait_window() {  # pattern, then the first window id
  local id=""
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}

# Per click or key the ms from the release to the first change of the pels
# in the centred 400x300 region (the tool's default).
click_times() { "$tools/clicks" -r 400x300 "$@" 2>/dev/null |
                  sed -n 's/^click [0-9]*: \([0-9.]*\) ms.*/\1/p'; }
# The same from the event the program acts on: the release, or the press
# with -p; same region.
event_times() { "$tools/eventclicks" -r 400x300 "$@" 2>/dev/null |
                  sed -n 's/^click [0-9]*: \([0-9.]*\) ms.*/\1/p'; }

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

for round in $(seq "$rounds"); do
  for who in tavolux sent; do
    export DISPLAY=$window_display
    if [ "$who" = tavolux ]; then
      add "$who start-up, first picture" "$(first_frame "$program")"
      add "$who start-up, first sheet" "$(first_sheet 'Tavolux! : Generated' "$program" generated.tvx)"
      (cd "$work" && exec "$program" generated.tvx) & pids+=($!)
      window=$(wait_window '^Tavolux! : Generated$')
      y0=20  # clicks go below the menu bar
      acting=()  # it moves on the release
    else
      sent_start=$(first_frame sent generated.txt)
      add "$who start-up, first picture" "$sent_start"
      add "$who start-up, first sheet" "$sent_start"
      (cd "$work" && exec sent generated.txt) & pids+=($!)
      window=$(wait_window 'sent')
      y0=0
      acting=(-p)  # it moves on the press
    fi
    sleep 0.5
    # Forward through sheets never shown, then back and forth between two.
    for t in $(click_times -w "$window" -n 10 -b 1 -s 150 -y "$y0"); do add "$who click, new sheet" "$t"; done
    for t in $(click_times -w "$window" -n 10 -a -b 1 -B 3 -s 150 -y "$y0"); do add "$who click, sheet shown before" "$t"; done
    # The same, each from the event it acts on.
    for t in $(event_times "${acting[@]}" -w "$window" -n 10 -b 1 -s 150 -y "$y0"); do
      add "$who click from the acting event, new sheet" "$t"
    done
    for t in $(event_times "${acting[@]}" -w "$window" -n 10 -a -b 1 -B 3 -s 150 -y "$y0"); do
      add "$who click from the acting event, sheet shown before" "$t"
    done
    kill "${pids[-1]}" 2>/dev/null || true
    wait "${pids[-1]}" 2>/dev/null || true

    if [ "$who" = tavolux ]; then
      add "$who peak memory (MiB)" "$(peak_memory '^Tavolux! : Generated$' "$program" generated.tvx |
                                         awk '{printf "%.1f", $1 / 1024}')"
    else
      add "$who peak memory (MiB)" "$(peak_memory 'sent' sent generated.txt | awk '{printf "%.1f", $1 / 1024}')"
    fi

    for screen in "1920x1080:$hd_display" "3840x2160:$uhd_display"; do
      export DISPLAY=${screen#*:}
      if [ "$who" = tavolux ]; then
        (cd "$work" && exec "$program" --present generated.tvx) & pids+=($!)
        window=$(wait_window '^Tavolux! : Generated$')
      else
        (cd "$work" && exec sent generated.txt) & pids+=($!)
        window=$(wait_window 'sent')
      fi
      sleep 0.5
      for t in $(click_times -w "$window" -n 10 -k Right -s 150); do
        add "$who presenting key, ${screen%%:*}" "$t"
      done
      # Back and forth between two sheets: their fonts and glyphs are in
      # use already, so this is the way of the pels to the screen alone.
      for t in $(click_times -w "$window" -n 10 -a -k Right -K Left -s 150); do
        add "$who presenting key, shown before, ${screen%%:*}" "$t"
      done
      kill "${pids[-1]}" 2>/dev/null || true
      wait "${pids[-1]}" 2>/dev/null || true
    done
  done
  if [ -n "$qt_floor" ]; then
    export DISPLAY=$window_display
    (cd "$work" && exec "$qt_floor" changed-part) & pids+=($!)
    window=""
    for _ in $(seq 100); do
      window=$(xdotool search --onlyvisible --class qtfloor 2>/dev/null | head -1 || true)
      [ -n "$window" ] && break
      sleep 0.1
    done
    sleep 0.5
    # Each release swaps the picture: every click shows new pels.
    for t in $(click_times -w "$window" -n 20 -a -b 1 -B 1 -s 150); do add "qt click" "$t"; done
    for t in $(event_times -w "$window" -n 20 -a -b 1 -B 1 -s 150); do add "qt click from the release" "$t"; done
    kill "${pids[-1]}" 2>/dev/null || true
    wait "${pids[-1]}" 2>/dev/null || true
  fi
  export DISPLAY=$window_display
  # xfloor acting on the release, then on the press (-p); each timed from
  # the release by `clicks` and from the event it acts on by eventclicks.
  for acts_on in release press; do
    if [ "$acts_on" = press ]; then acting=(-p); else acting=(); fi
    (cd "$work" && exec "$tools/xfloor" "${acting[@]}") & pids+=($!)
    window=$(wait_window '^xfloor$')
    sleep 0.5
    for t in $(click_times -w "$window" -n 20 -a -b 1 -B 1 -s 150); do add "x click on the $acts_on" "$t"; done
    for t in $(event_times "${acting[@]}" -w "$window" -n 20 -a -b 1 -B 1 -s 150); do
      add "x click on the $acts_on, from it" "$t"
    done
    kill "${pids[-1]}" 2>/dev/null || true
    wait "${pids[-1]}" 2>/dev/null || true
  done
  echo "round $round of $rounds done" >&2
done

printf '%-48s %10s %10s %8s\n' "what (ms unless said; medians)" "Tavolux!" "sent" "ratio"
for what in "start-up, first picture" "start-up, first sheet" "click, new sheet" \
            "click, sheet shown before" "click from the acting event, new sheet" \
            "click from the acting event, sheet shown before" \
            "presenting key, 1920x1080" "presenting key, 3840x2160" \
            "presenting key, shown before, 1920x1080" "presenting key, shown before, 3840x2160" \
            "peak memory (MiB)"; do
  ours=$(printf '%s' "${figures[tavolux $what]:-}" | grep . | median)
  theirs=$(printf '%s' "${figures[sent $what]:-}" | grep . | median)
  ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "nan" }')
  printf '%-48s %10s %10s %8s\n' "$what" "$ours" "$theirs" "$ratio"
done
floor_row() {  # figures key, label, note
  printf '%-48s %10s   %s\n' "$2" "$(printf '%s' "${figures[$1]:-}" | grep . | median)" "$3"
}
floor_row "x click on the release" "the X server's floor for a click" \
          "(a bare Xlib window on one thread swapping two pictures on the release, same region)"
floor_row "x click on the press" "  the same acting on the press" \
          "(timed from the release as above: the press's head start)"
floor_row "x click on the release, from it" "  acting on the release, from the release" "(eventclicks)"
floor_row "x click on the press, from it" "  acting on the press, from the press" "(eventclicks -p)"
if [ -n "$qt_floor" ]; then
  floor_row "qt click" "Qt's own floor for a click" "(a bare Qt widget swapping two pictures, same region)"
  floor_row "qt click from the release" "  the same from the release" "(eventclicks)"
fi
