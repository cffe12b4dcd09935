#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The desktop entry and the MIME type of presentation files: the entry
# validates, opens a file and offers presenting it; the type is a kind of
# plain text and takes *.tvx in any letter case. Exits 77 (skipped) where
# the tools are missing.
set -uo pipefail
share=$1
entry=$share/applications/tavolux.desktop
types=$share/mime/packages/tavolux.xml
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

command -v desktop-file-validate >/dev/null && command -v update-mime-database >/dev/null ||
  { echo "desktop-file-validate or update-mime-database is missing: skipping"; exit 77; }

out=$(desktop-file-validate "$entry" 2>&1)
[ -z "$out" ] || { echo "$out"; fail "desktop-file-validate"; }

# The main entry opens one file; the Present action presents it.
main=$(sed -n '1,/^\[Desktop Action/p' "$entry")
grep -qx 'Exec=tavolux %f' <<<"$main" || fail "the entry's Exec is not 'tavolux %f'"
grep -qx 'MimeType=text/x-tavolux;' <<<"$main" || fail "the entry does not declare text/x-tavolux"
grep -qx 'Actions=Present;' <<<"$main" || fail "the entry offers no Present action"
action=$(sed -n '/^\[Desktop Action Present\]/,$p' "$entry")
grep -qx 'Name=Present' <<<"$action" || fail "the Present action has no name"
grep -qx 'Exec=tavolux --present %f' <<<"$action" || fail "the Present action does not present"

# A MIME database of this type alone, as update-mime-database builds it.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/mime/packages"
cp "$types" "$work/mime/packages/"
update-mime-database "$work/mime" >/dev/null 2>&1 || fail "update-mime-database"
grep -qx 'text/x-tavolux text/plain' "$work/mime/subclasses" ||
  fail "text/x-tavolux is no subclass of text/plain"
# A glob without the case-sensitive flag matches names in any letter case.
glob=$(grep ':text/x-tavolux:' "$work/mime/globs2")
[ -n "$glob" ] || fail "no glob for text/x-tavolux"
grep -q ':text/x-tavolux:\*\.tvx$' <<<"$glob" || fail "the glob is not *.tvx: $glob"
grep -q ':cs' <<<"$glob" && fail "the glob is case-sensitive: $glob"

[ "$failures" -eq 0 ] || exit 1
echo "desktop entry and MIME type: all checks passed"
