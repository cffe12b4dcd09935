#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures what hostile presentation files cost the reader: wall time, peak
# resident memory and the message boxes the load shows, through the tool's
# dump (the program's own reader). Usage:
#   bench/measure_reader_bounds.sh [path/to/tavolux-tool]
# The files are generated in a temporary folder and removed afterwards.
set -euo pipefail
tool=${1:-build/tool/tavolux-tool}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
open(f"{work}/word.tvx", "w").write("size 640,480\nsheet 1\nline a\n" + "w" * 10_000_000 + " x\n")
open(f"{work}/pages.tvx", "w").write("size 640,480\n" + "page missing.bmp\n" * 1000 + "sheet 1\nline a\n")
open(f"{work}/longarg.tvx", "w").write("size 640,480\nsheet 1\nline " + "y" * 50_000_000 + "\n")
PY

measure() {
  local name=$1 file=$2 seconds=${3:-60}
  local out="$work/out.json" times="$work/time.txt"
  /usr/bin/time -v timeout "$seconds" "$tool" dump "$file" >"$out" 2>"$times" || true
  local elapsed rss
  elapsed=$(grep "Elapsed (wall clock)" "$times" | awk '{print $NF}' || true)
  rss=$(grep "Maximum resident set size" "$times" | awk '{print $NF}' || true)
  python3 - "$name" "$elapsed" "$rss" "$out" <<'PY'
import json, sys
name, elapsed, rss, path = sys.argv[1:5]
try:
    dump = json.load(open(path))
    messages = dump.get("messages", [])
    longest = max((len(m) for m in messages), default=0)
    lines = [len(l["text"]) for s in dump.get("sheets", []) for l in s["lines"]]
    seen = f"{len(messages)} message(s), longest {longest} characters, longest line {max(lines, default=0)}"
    if messages:
        seen += f"; last: {messages[-1][:80]!r}"
except Exception:
    seen = "no result (killed or unreadable output)"
print(f"{name:10} {elapsed:>9} {int(rss or 0) / 1024:8.1f} MiB  {seen}")
PY
}

echo "file       wall time  peak RSS  what the load shows"
measure "row 4" "$work/word.tvx"
measure "row 5a" "$work/longarg.tvx"
measure "row 5b" /proc/self/pagemap 10  # endless: stopped after 10 s if it does not end
measure "row 6" "$work/pages.tvx"
