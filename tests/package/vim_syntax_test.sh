#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Vim syntax of presentation files: opens files with Vim in batch mode,
# with only the installed-to-be files on its runtime path, and checks the
# file type detected and the syntax group at the places of
# data/highlight_places.txt.
# Usage: vim_syntax_test.sh VIMFILES_DIR EXAMPLES_DIR DATA_DIR
set -euo pipefail
vimfiles=$1 examples=$2 data=$3

if ! command -v vim >/dev/null; then
  echo "vim is not installed: skipping the Vim syntax test"
  exit 77
fi

mapfile -t rows < <(grep -v '^#' "$data/highlight_places.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
quote() { printf "'%s'" "${1//\'/\'\'}"; }  # a Vim string of its own

failures=0
for file in $(printf '%s\n' "${rows[@]}" | cut -d'|' -f1 | sort -u); do
  path=$examples/$file
  [ -f "$path" ] || path=$data/$file
  # One Vim run per file: the script visits every place of that file.
  {
    cat <<'VIM'
function! s:GroupAt(start, place) abort
  let [before, text] = a:place =~ '>' ? split(a:place, '>', 1) : ['', a:place]
  for l in range(1, line('$'))
    if stridx(trim(getline(l), " \t", 1), a:start) == 0
      let c = stridx(getline(l), before . text)
      return c < 0 ? 'NOT FOUND' : synIDattr(synID(l, c + len(before) + 1, 1), 'name')
    endif
  endfor
  return 'NOT FOUND'
endfunction
let s:out = ['filetype ' . &filetype]
VIM
    for row in "${rows[@]}"; do
      IFS='|' read -r f start place _ <<<"$row"
      [ "$f" = "$file" ] && echo "call add(s:out, s:GroupAt($(quote "$start"), $(quote "$place")))"
    done
    echo "call writefile(s:out, $(quote "$work/out.txt"))"
    echo "qall!"
  } >"$work/check.vim"
  rm -f "$work/out.txt"
  vim -es -N -u NONE -i NONE --noplugin \
    --cmd "set runtimepath^=$vimfiles" --cmd "filetype on" --cmd "syntax on" \
    -c "source $work/check.vim" "$path" </dev/null >/dev/null 2>&1 || true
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
  for row in "${rows[@]}"; do
    IFS='|' read -r f start place expected _ <<<"$row"
    [ "$f" = "$file" ] || continue
    [ "$expected" = - ] && expected=""
    if [ "${got[$i]}" != "$expected" ]; then
      echo "FAIL: $file, line '$start', at '$place': '${got[$i]}', expected '$expected'"
      failures=$((failures + 1))
    fi
    i=$((i + 1))
  done
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "Vim syntax: ${#rows[@]} places checked"
