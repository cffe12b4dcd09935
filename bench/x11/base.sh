# SPDX-License-Identifier: MIT
# What every benchmark script on an X server shares; sourced by them once
# `root` (the repository), `build` and `script` (their name, for messages)
# are set. Sets `program` and `work` (a folder removed at exit, with every
# server started through start_server and every process in `pids`).

program=$build/shell/tavolux
[ -x "$program" ] || { echo "$script: build the program first ($program)" >&2; exit 2; }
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
# The median of a file of figures in KiB, in MiB.
mib() { median <"$1" | awk '{print $1 / 1024}'; }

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

# The first visible window xdotool finds with the search options, trying
# for up to TRIES tenths of a second; nothing when none showed.
find_window() {  # tries option...
  local tries=$1 window=""
  shift
  for _ in $(seq "$tries"); do
    window=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  echo "$window"
}

# The peak resident memory (VmHWM, in KiB) of a running process, which is
# then ended; the script (or its subshell) ends, showing `work`/errors,
# when the process ended early.
peak_and_end() {  # pid what
  local hwm
  hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$1/status" 2>/dev/null) ||
    { echo "$script: $2 ended early:" >&2; cat "$work/errors" >&2; exit 1; }
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
  echo "$hwm"
}

# NAME.tvx of 100 sheets of five lines of 24 points in five colours, each
# "Line L of sheet S" and TAIL, each sheet with a note when NOTES is "notes".
generate_coloured() {  # name tail notes
  python3 - "$work/$1" "$2" "$3" <<'PY'
import sys
path, tail, notes = sys.argv[1], sys.argv[2], sys.argv[3] == "notes"
with open(f"{path}.tvx", "w") as tvx:
    tvx.write("title Generated\nsize 640,480\n")
    for s in range(1, 101):
        tvx.write(f"sheet {s}\nnext {s % 100 + 1}\n")
        for l in range(5):
            tvx.write(f"line Line {l + 1} of sheet {s}{tail}\npoint 24\n"
                      f"colour {['red', 'blue', 'green', 'pink', 'cyan'][l]}\n")
        if notes:
            tvx.write(f"sub A note of sheet {s}.\n")
PY
}
