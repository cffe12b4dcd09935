# SPDX-License-Identifier: MIT
# What the on-screen benchmark scripts share; sourced by them once `root`
# (the repository), `build` and `script` (their name, for messages) are set.
# Sets `program`, `tools` (the timing tools of bench/x11, built into the
# build folder) and `work` (a folder removed at exit, with every server and
# program started through start_server and `pids`).

program=$build/shell/tavolux
[ -x "$program" ] || { echo "$script: build the program first ($program)" >&2; exit 2; }
command -v sent >/dev/null || { echo "$script: sent is not installed (scripts/setup)" >&2; exit 2; }
tools=$build/x11-tools
mkdir -p "$tools"
for tool in firstpicture eventclicks xfloor; do
  cc -O2 -Wall -Wextra "$root/bench/x11/$tool.c" -o "$tools/$tool" -lX11 -lXext -lXtst
done

work=$(mktemp -d)
servers=()
pids=()
cleanup() {
  for pid in "${pids[@]}" "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Starts an X server of the size (with any further Xvfb options), which
# chooses a free display number, and sets the variable named to that
# display. Not run in a subshell, so that the server is known to cleanup.
start_server() {  # variable WxH [option...]
  local variable=$1 size=$2
  shift 2
  local fifo=$work/display.$size
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp "$@" 3>"$fifo" >/dev/null 2>&1 &
  servers+=($!)
  for _ in $(seq 100); do [ -s "$fifo" ] && break; sleep 0.05; done
  printf -v "$variable" ':%s' "$(head -1 "$fifo")"
}

median() { sort -n | awk '{v[NR]=$1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }

# The same lines for the program and for sent: NAME.tvx, and NAME.txt with
# one paragraph a slide; sheets of 10 lines in mixed faces, sizes and
# styles. The k-th sheet (from 0) is numbered (k + OFFSET) % NUMBERS + 1
# and leads to the number of the (k + 1)-th: with as many numbers as
# sheets, the last leads to the first.
generate_text() {  # name sheets numbers offset
  python3 - "$work/$1" "$2" "$3" "$4" <<'PY'
import sys
path, sheets, numbers, offset = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
faces = ["Helv", "Tms Rmn", "Courier", "System Proportional", "System Monospaced"]
points = [8, 10, 12, 14, 18, 24, 30]
number = lambda k: (k + offset) % numbers + 1
with open(f"{path}.tvx", "w") as tvx, open(f"{path}.txt", "w") as txt:
    tvx.write("title Generated\nsize 640,480\n")
    n = 0
    for k in range(sheets):
        tvx.write(f"sheet {number(k)}\nnext {number(k + 1)}\n")
        slide = []
        for l in range(10):
            text = f"Line {l + 1} of sheet {k + 1}: the quick brown fox"
            tvx.write(f"line {text}\nfont {faces[n % 5]}\npoint {points[n % 7]}\n"
                      f"type {'B' if n % 4 == 0 else 'I' if n % 4 == 1 else 'normal'}\n")
            slide.append(text)
            n += 1
        txt.write("\n".join(slide) + "\n\n")
PY
}

# The settled first picture of a command's window (start-up with the file):
# written to FILE once it has not changed for a second; prints the window's
# size. Run in `work`.
settled_picture() {  # file command...
  local file=$1
  shift
  (cd "$work" && "$tools/firstpicture" -t 60000 -o "$file" "$@" 2>/dev/null) |
    sed -n 's/.*size \([0-9x]*\).*/\1/p'
}
# The ms from the start of a command to its window's first picture that is
# not one flat colour and to the first that equals FILE: "FIRST COMPLETE".
first_picture() {  # timeout_ms file command...
  local timeout=$1 file=$2
  shift 2
  (cd "$work" && "$tools/firstpicture" -t "$timeout" -m "$file" "$@" 2>/dev/null) |
    sed -n 's/.*drawn_ms \([0-9.-]*\) complete_ms \([0-9.-]*\).*/\1 \2/p'
}
# The size of the program's frame (menu bar and client) on a screen larger
# than it, so that the peer's window, which takes the whole screen, can be
# given a screen of just that size.
frame_size() {  # file...
  local display
  start_server display 1024x768
  DISPLAY=$display settled_picture frame.probe "$program" "$@"
}
