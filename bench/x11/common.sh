# SPDX-License-Identifier: MIT
# What the on-screen benchmark scripts that time the program beside sent
# share: bench/x11/base.sh, sent, and `tools` (the timing tools of
# bench/x11, built into the build folder); sourced as base.sh is.

source "$root/bench/x11/base.sh"
command -v sent >/dev/null || { echo "$script: sent is not installed (scripts/setup)" >&2; exit 2; }
tools=$build/x11-tools
mkdir -p "$tools"
for tool in firstpicture eventclicks xfloor; do
  cc -O2 -Wall -Wextra "$root/bench/x11/$tool.c" -o "$tools/$tool" -lX11 -lXext -lXtst
done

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
