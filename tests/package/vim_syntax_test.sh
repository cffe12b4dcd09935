#!/usr/bin/env bash
# The Vim syntax of presentation files: opens files with Vim in batch mode,
# with only the installed-to-be files on its runtime path, and checks the
# syntax group at chosen places and the file type detected.
# Usage: vim_syntax_test.sh VIMFILES_DIR EXAMPLES_DIR DATA_DIR
set -euo pipefail
vimfiles=$1 examples=$2 data=$3

if ! command -v vim >/dev/null; then
  echo "vim is not installed: skipping the Vim syntax test"
  exit 77
fi

# file | pattern of the line (first line that matches) | pattern of the place
# in it | the syntax group there ("" for none)
cases=(
  "$examples/tour.tvx|^title|title|tavoluxKeyword"
  "$examples/tour.tvx|^title|A tour|tavoluxText"
  "$examples/tour.tvx|^size|640|tavoluxSizeNumber"
  "$examples/tour.tvx|^size|480|tavoluxSizeNumber"
  "$examples/tour.tvx|^page|tour-page|tavoluxPath"
  "$examples/tour.tvx|^sheet 1|1|tavoluxNumber"
  "$examples/tour.tvx|^next 40|40|tavoluxNumber"
  "$examples/tour.tvx|^point 24|24|tavoluxNumber"
  "$examples/tour.tvx|^colour darkblue|darkblue|tavoluxColour"
  "$examples/tour.tvx|^colour palegray|palegray|tavoluxColour"
  "$examples/tour.tvx|^colour white|white|tavoluxColour"
  "$examples/tour.tvx|^font Tms Rmn|Tms|tavoluxFace"
  "$examples/tour.tvx|^font System Monospaced|Mono|tavoluxFace"
  "$examples/tour.tvx|^type BI|B|tavoluxTypeLetter"
  "$examples/tour.tvx|^type BI|I|tavoluxTypeLetter"
  "$examples/tour.tvx|^type normal|normal|tavoluxTypeArgument"
  "$examples/tour.tvx|^fx SD|D|tavoluxFxLetter"
  "$examples/tour.tvx|^fx none|none|tavoluxFxArgument"
  "$examples/tour.tvx|^align R|R|tavoluxAlign"
  "$examples/tour.tvx|^mode bullets|bullets|tavoluxMode"
  "$examples/tour.tvx|^mode plain|plain|tavoluxArgument"
  "$examples/tour.tvx|^sub|sub|tavoluxKeyword"
  "$examples/tour.tvx|^sub|speaker|tavoluxNote"
  "$examples/tour.tvx|^bitmap|bitmap|tavoluxKeyword"
  "$examples/tour.tvx|^bitmap|ignored|tavoluxIgnored"
  "$examples/tour.tvx|^line Five|Five|tavoluxText"
  "$examples/faulty.tvx|^color|color|tavoluxError"
  "$examples/faulty.tvx|^color|red|"
  "$examples/faulty.tvx|^line the keyword|line|tavoluxKeyword"
  "$data/highlight.tvx|^TITLE|TITLE|tavoluxKeyword"
  "$data/highlight.tvx|^Sheet|Sheet|tavoluxKeyword"
  "$data/highlight.tvx|keyword stands alone|a line|tavoluxText"
  "$data/highlight.tvx|^Colour Red|Red|tavoluxColour"
  "$data/highlight.tvx|^colour red |red|tavoluxArgument"
  "$data/highlight.tvx|^align l| \\zsl|tavoluxArgument"
  "$data/highlight.tvx|^type plain| \\zsp|tavoluxTypeArgument"
  "$data/highlight.tvx|^type plain|la\\zsi|tavoluxTypeLetter"
  "$data/highlight.tvx|^fx shadow| \\zss|tavoluxFxLetter"
  "$data/highlight.tvx|^fx shadow|s\\zsh|tavoluxFxArgument"
  "$data/highlight.tvx|^font tms rmn|tms|tavoluxFace"
  "$data/highlight.tvx|^mode Bullets|Bullets|tavoluxMode"
  "$data/highlight.tvx|^18|18|tavoluxNumber"
  "$data/highlight.tvx|^color blue|color|tavoluxError"
  "$data/highlight.tvx|^line after|line|tavoluxKeyword"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One Vim run per file: the script visits every place of that file's cases.
failures=0
for file in $(printf '%s\n' "${cases[@]}" | cut -d'|' -f1 | sort -u); do
  script=$work/check.vim
  {
    echo "let s:out = ['filetype ' . &filetype]"
    for row in "${cases[@]}"; do
      IFS='|' read -r f line place _ <<<"$row"
      [ "$f" = "$file" ] || continue
      echo "call cursor(1, 1)"
      echo "let s:l = search('\\C$line', 'cW')"
      echo "let s:c = s:l > 0 ? match(getline(s:l), '\\C$place') + 1 : 0"
      echo "call add(s:out, s:l > 0 && s:c > 0 ? synIDattr(synID(s:l, s:c, 1), 'name') : 'NOT FOUND')"
    done
    echo "call writefile(s:out, '$work/out.txt')"
    echo "qall!"
  } >"$script"
  rm -f "$work/out.txt"
  vim -es -N -u NONE -i NONE --noplugin \
    --cmd "set runtimepath^=$vimfiles" --cmd "filetype on" --cmd "syntax on" \
    -c "source $script" "$file" </dev/null >/dev/null 2>&1 || true
  if [ ! -f "$work/out.txt" ]; then
    echo "FAIL: Vim wrote no result for $file"
    failures=$((failures + 1))
    continue
  fi
  mapfile -t got <"$work/out.txt"
  if [ "${got[0]}" != "filetype tavolux" ]; then
    echo "FAIL: $file: ${got[0]}, expected filetype tavolux"
    failures=$((failures + 1))
  fi
  i=1
  for row in "${cases[@]}"; do
    IFS='|' read -r f line place expected <<<"$row"
    [ "$f" = "$file" ] || continue
    if [ "${got[$i]}" != "$expected" ]; then
      echo "FAIL: $(basename "$f") line /$line/ at /$place/: '${got[$i]}', expected '$expected'"
      failures=$((failures + 1))
    fi
    i=$((i + 1))
  done
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "Vim syntax: ${#cases[@]} places checked"
