#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Vim reads a presentation file in the code page the program reads it in:
# for each file of a table, the title Vim shows equals the title that
# `tavolux-tool dump` gives, and Vim's file encoding is the dump's.
# Usage: vim_encoding_test.sh VIMFILES_DIR TAVOLUX_TOOL
set -euo pipefail
vimfiles=$1 tool=$2

if ! command -v vim >/dev/null; then
  echo "vim is not installed: skipping the Vim encoding test"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name|bytes of the file (printf format)|Vim's fileencoding. Vim's own UTF-8
# test lets overlong forms and surrogates pass, which the program refuses;
# no editor writes them, so the table has none.
cases=(
  'ascii|title Plain\n|utf-8'
  'cp850|title Caf\x82 cr\x8ame\n|cp850'
  'utf8|title Caf\xc3\xa9 \xe2\x80\x94 \xe2\x82\xac\n|utf-8'
  'mark|\xef\xbb\xbftitle Caf\xc3\xa9\n|utf-8'
  'stray|title Caf\xc3\xa9 na\xefve\n|cp850'
)

failures=0
for row in "${cases[@]}"; do
  IFS='|' read -r name bytes fenc <<<"$row"
  file=$work/$name.tvx
  # shellcheck disable=SC2059  # the table's own escapes
  printf "$bytes" >"$file"
  vim -es -N -u NONE -i NONE --noplugin \
    --cmd "set runtimepath^=$vimfiles" --cmd "filetype on" \
    -c "call writefile([&fileencoding, substitute(getline(1), '^title ', '', '')], '$work/vim.txt')" \
    -c "qall!" "$file" </dev/null >/dev/null 2>&1 || true
  "$tool" dump "$file" >"$work/dump.json" || true
  if ! python3 - "$work/vim.txt" "$work/dump.json" "$fenc" "$name" <<'PY'; then
import json, sys
vim_path, dump_path, fenc, name = sys.argv[1:5]
seen_fenc, seen_title = open(vim_path, encoding="utf-8").read().split("\n")[:2]
dump = json.load(open(dump_path, encoding="utf-8"))
program_fenc = "utf-8" if dump["encoding"] == "UTF-8" else "cp850"
ok = True
if seen_fenc != fenc:
    print(f"FAIL: {name}: Vim reads it as {seen_fenc!r}, expected {fenc!r}"); ok = False
if seen_title != dump["title"]:
    print(f"FAIL: {name}: Vim shows {seen_title!r}, the program {dump['title']!r}"); ok = False
# An ASCII file reads the same either way; any other must agree.
if "\\x" in open(dump_path).read() or any(ord(c) > 127 for c in dump["title"]):
    if seen_fenc != program_fenc:
        print(f"FAIL: {name}: Vim {seen_fenc}, the program {program_fenc}"); ok = False
sys.exit(0 if ok else 1)
PY
    failures=$((failures + 1))
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "Vim encoding: ${#cases[@]} files read as the program reads them"
