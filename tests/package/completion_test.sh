#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Bash completion of tavolux and tavolux-tool: completes command lines in a
# folder of sample files and compares what is offered.
# Usage: completion_test.sh COMPLETION_FILE
set -uo pipefail
completion=$1
source "$completion" || { echo "FAIL: cannot source $completion"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir out slides "two words"
touch talk.tvx TOUR.TVX "my talk.tvx" notes.txt hand-out.pdf slides/inner.tvx

# The command line up to the cursor (words split at blanks) | what is offered,
# in C order, one "|" between replies
cases=(
  "tavolux-tool |--help|--version|check|dump|export|help"
  "tavolux-tool ex|export"
  "tavolux-tool --v|--version"
  "tavolux-tool check |TOUR.TVX|my talk.tvx|out|slides|talk.tvx|two words"
  "tavolux-tool check t|talk.tvx|two words"
  "tavolux-tool check talk.tvx T|TOUR.TVX"
  "tavolux-tool check slides/|slides/inner.tvx"
  "tavolux-tool check -|--help"
  "tavolux-tool dump n|"
  "tavolux-tool export talk.tvx -o |out|slides|two words"
  "tavolux-tool export talk.tvx -o o|out"
  "tavolux-tool export talk.tvx --scale 1|1|10|11|12|13|14|15|16"
  "tavolux-tool export talk.tvx --pdf h|hand-out.pdf"
  "tavolux-tool export -|--canvas|--help|--ink|--notes|--pdf|--scale|-o"
  "tavolux-tool export talk.tvx --ink n|notes.txt"
  "tavolux-tool export m|my talk.tvx"
  "tavolux |TOUR.TVX|my talk.tvx|out|slides|talk.tvx|two words"
  "tavolux --|--console|--duration|--end|--help|--ink|--present|--screen|--version|--watch"
  "tavolux -|--console|--duration|--end|--help|--ink|--present|--screen|--version|--watch|-c|-p|-w"
  "tavolux -p --ink |TOUR.TVX|hand-out.pdf|my talk.tvx|notes.txt|out|slides|talk.tvx|two words"
  "tavolux --d|--duration"
  "tavolux -p -c --duration |"
  "tavolux -p -c --end |"
  "tavolux --present t|talk.tvx|two words"
  "tavolux --screen |"
)

# Each argument quoted as bash would read it back, one blank before each.
quoted() { (($#)) && printf ' %q' "$@"; }

failures=0
for row in "${cases[@]}"; do
  line=${row%%|*}
  expected=${row#*|}
  read -r -a COMP_WORDS <<<"$line"
  # A line that ends in a blank completes a new, empty word.
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  case ${COMP_WORDS[0]} in
    tavolux) _tavolux ;;
    tavolux-tool) _tavolux_tool ;;
  esac
  # Each reply is one element of COMPREPLY: compare them one by one (in C order), so that
  # replies run together into one element, or an empty one, show.
  got=()
  if [ "${#COMPREPLY[@]}" -gt 0 ]; then
    mapfile -d '' -t got < <(printf '%s\0' "${COMPREPLY[@]}" | LC_ALL=C sort -z)
  fi
  want=()
  [ -n "$expected" ] && IFS='|' read -r -a want <<<"$expected"
  same=$(( ${#got[@]} == ${#want[@]} ))
  for ((i = 0; same && i < ${#want[@]}; i++)); do
    [ "${got[i]}" == "${want[i]}" ] || same=0
  done
  if [ "$same" -ne 1 ]; then
    echo "FAIL: '$line': got ${#got[@]} replies$(quoted "${got[@]}"), expected ${#want[@]}$(quoted "${want[@]}")"
    failures=$((failures + 1))
  fi
done

# Both commands are bound to their functions.
for command in tavolux tavolux-tool; do
  complete -p "$command" >/dev/null 2>&1 || { echo "FAIL: no completion for $command"; failures=$((failures + 1)); }
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "bash completion: ${#cases[@]} command lines checked"
