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
tools_src=${TAVOLUX_X11_TOOLS:-$root/../shared/tools}
program=$build/shell/tavolux
[ -x "$program" ] || { echo "big_file_first_frame: build the program first ($program)" >&2; exit 2; }
command -v sent >/dev/null || { echo "big_file_first_frame: sent is not installed (scripts/setup)" >&2; exit 2; }
[ -f "$tools_src/build.sh" ] || { echo "big_file_first_frame: no X11 timing tools at $tools_src" >&2; exit 2; }
tools=$build/x11-tools
bash "$tools_src/build.sh" "$tools" 2>/dev/null
cc -O2 -Wall -Wextra "$root/bench/x11/firstsheet.c" -o "$tools/firstsheet" -lX11

work=$(mktemp -d)
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
faces = ["Helv", "Tms Rmn", "Courier", "System Proportional", "System Monospaced"]
points = [8, 10, 12, 14, 18, 24, 30]
sheets = 100000
with open(f"{work}/big.tvx", "w") as tvx, open(f"{work}/big.txt", "w") as txt:
    tvx.write("title Generated\nsize 640,480\n")
    n = 0
    for s in range(1, sheets + 1):
        tvx.write(f"sheet {s % 30000 + 1}\nnext {(s + 1) % 30000 + 1}\n")
        slide = []
        for l in range(10):
            text = f"Line {l + 1} of sheet {s}: the quick brown fox"
            tvx.write(f"line {text}\nfont {faces[n % 5]}\npoint {points[n % 7]}\n"
                      f"type {'B' if n % 4 == 0 else 'I' if n % 4 == 1 else 'normal'}\n")
            slide.append(text)
            n += 1
        txt.write("\n".join(slide) + "\n\n")
PY

fifo=$work/display
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
server=$!
for _ in $(seq 100); do [ -s "$fifo" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$fifo")" QT_QPA_PLATFORM=xcb

median() { sort -n | awk '{v[NR]=$1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }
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
