#!/usr/bin/env bash
# On-screen timings of the real program beside sent (a plain-text presenter)
# under Xvfb, as a person sees them: start-up to the first frame, and a
# button release to the next sheet's pels on the screen, for new sheets and
# for sheets shown before. The programs alternate round by round on the same
# text (100 generated sheets of 10 lines); medians and ratios are printed.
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
tools_src=${TAVOLUX_X11_TOOLS:-$root/../shared/tools}
program=$build/shell/tavolux
[ -x "$program" ] || { echo "onscreen: build the program first ($program)" >&2; exit 2; }
command -v sent >/dev/null || { echo "onscreen: sent is not installed (scripts/setup)" >&2; exit 2; }

tools=$build/x11-tools
bash "$tools_src/build.sh" "$tools" 2>/dev/null

work=$(mktemp -d)
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display QT_QPA_PLATFORM=xcb
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

# The same lines for both programs: a presentation file, and sent's slides
# (one paragraph a slide).
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
faces = ["Helv", "Tms Rmn", "Courier", "System Proportional", "System Monospaced"]
points = [8, 10, 12, 14, 18, 24, 30]
sheets = 100
with open(f"{work}/generated.tvx", "w") as tvx, open(f"{work}/generated.txt", "w") as txt:
    tvx.write(f"title Generated\nsize 640,480\n")
    n = 0
    for s in range(1, sheets + 1):
        tvx.write(f"sheet {s}\nnext {s % sheets + 1}\n")
        slide = []
        for l in range(10):
            text = f"Line {l + 1} of sheet {s}: the quick brown fox"
            tvx.write(f"line {text}\nfont {faces[n % 5]}\npoint {points[n % 7]}\n"
                      f"type {'B' if n % 4 == 0 else 'I' if n % 4 == 1 else 'normal'}\n")
            slide.append(text)
            n += 1
        txt.write("\n".join(slide) + "\n\n")
PY

median() { sort -n | awk '{v[NR]=$1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }

# firstframe prints when the window is mapped and when it first shows
# more than one flat colour; the second figure counts.
first_frame() { (cd "$work" && "$tools/firstframe" -t 10000 "$@" 2>/dev/null) |
                  sed -n 's/.*drawn_ms \([0-9.]*\).*/\1/p'; }

wait_window() {  # pattern, then the first window id
  local id=""
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}

# Per click the ms from the release to the first change of the pels.
click_times() { "$tools/clicks" "$@" 2>/dev/null | sed -n 's/^click [0-9]*: \([0-9.]*\) ms.*/\1/p'; }

open_in_tavolux() {  # the presentation through Presentation -> Open...
  local window=$1 dialog=""
  for _ in 1 2 3; do
    xdotool windowfocus --sync "$window" key alt+p 2>/dev/null || true
    sleep 0.4
    xdotool key o 2>/dev/null || true
    dialog=$(wait_window '^Select presentation file$')
    [ -n "$dialog" ] && break
    xdotool key Escape Escape 2>/dev/null || true
  done
  [ -n "$dialog" ] || return 1
  sleep 0.5
  xdotool windowfocus --sync "$dialog" type --delay 5 "$work/generated.tvx"
  xdotool key Return
  [ -n "$(wait_window '^Tavolux! : Generated$')" ]
}

declare -A figures
add() { figures[$1]+="$2"$'\n'; }

for round in $(seq "$rounds"); do
  for who in tavolux sent; do
    if [ "$who" = tavolux ]; then
      add "$who first frame" "$(first_frame "$program")"
      (cd "$work" && exec "$program") & pids+=($!)
      window=$(wait_window '^Tavolux!$')
      open_in_tavolux "$window" || { echo "onscreen: the file dialog did not open" >&2; exit 1; }
      sleep 0.5
      y0=40  # below the menu bar
    else
      add "$who first frame" "$(first_frame sent "$work/generated.txt")"
      (cd "$work" && exec sent generated.txt) & pids+=($!)
      window=$(wait_window 'sent')
      sleep 0.5
      y0=0
    fi
    # Forward through sheets never shown, then back and forth between two.
    for t in $(click_times -w "$window" -n 10 -b 1 -s 150 -y "$y0"); do add "$who click, new sheet" "$t"; done
    for t in $(click_times -w "$window" -n 10 -a -b 1 -B 3 -s 150 -y "$y0"); do add "$who click, sheet shown before" "$t"; done
    kill "${pids[-1]}" 2>/dev/null || true
    wait "${pids[-1]}" 2>/dev/null || true
  done
  echo "round $round of $rounds done" >&2
done

printf '%-32s %12s %12s %8s\n' "what (ms, medians)" "Tavolux!" "sent" "ratio"
for what in "first frame" "click, new sheet" "click, sheet shown before"; do
  ours=$(printf '%s' "${figures[tavolux $what]:-}" | grep . | median)
  theirs=$(printf '%s' "${figures[sent $what]:-}" | grep . | median)
  ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "nan" }')
  printf '%-32s %12s %12s %8s\n' "$what" "$ours" "$theirs" "$ratio"
done
