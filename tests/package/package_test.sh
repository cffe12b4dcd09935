#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package: builds it with CPack from the build folder, unpacks it
# and checks its files, their permissions and its control fields; validates
# the metadata and desktop entry it installs; and runs lintian on it (errors
# fail, warnings are shown).
# Usage: package_test.sh BUILD_DIR VERSION
set -uo pipefail
# (With pipefail a grep -q that ends before its writer fails the pipeline by
# the writer's SIGPIPE: where the writer may still be writing, the whole
# output is read.)
build=$1 version=$2

for tool in cpack dpkg-deb dpkg; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed: skipping the package test"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# 1. Build the package into a folder of its own.
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  fail "cpack failed"
  exit 1
fi
architecture=$(dpkg --print-architecture)
deb=$work/out/tavolux_${version}_${architecture}.deb
if [ ! -f "$deb" ]; then
  ls "$work/out"
  fail "no package named $(basename "$deb")"
  exit 1
fi

# 2. Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tavolux ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), expected $version"
[ "$(field Architecture)" = "$architecture" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = graphics ] || fail "Section: $(field Section)"
[ "$(field Priority)" = optional ] || fail "Priority: $(field Priority)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[ -n "$(field Description | sed -n 2p)" ] || fail "Description has no long description"
depends=$(field Depends)
recommends=$(field Recommends)
names() { tr ',' '\n' | sed -e 's/^ *//' -e 's/ .*//' | sed '/^$/d'; }
# The run-time fonts, and libraries found in the binaries.
for package in fontconfig fonts-dejavu-core fonts-urw-base35 libqt6widgets6 libqt6gui6 \
  libqt6core6 libfreetype6 libfontconfig1 zlib1g libc6 libstdc++6; do
  names <<<"$depends" | grep -qx "$package" || fail "Depends lacks $package: $depends"
done
for package in xfonts-100dpi xfonts-75dpi fonts-wqy-zenhei; do
  names <<<"$recommends" | grep -qx "$package" || fail "Recommends lacks $package: $recommends"
done
names <<<"$(field Suggests)" | grep -qx fonts-noto-cjk || fail "Suggests lacks fonts-noto-cjk: $(field Suggests)"
if names <<<"$depends, $recommends" | grep -E -- '-dev$'; then
  fail "a development package among the dependencies"
fi
dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -x './md5sums' >/dev/null || fail "no md5sums"
# What apt installs with the package, recommended packages and all, holds no
# development package: installing needs nothing of the build.
if command -v apt-cache >/dev/null && apt-cache show libc6 >/dev/null 2>&1; then
  # shellcheck disable=SC2046
  apt-cache depends --recurse --no-suggests --no-conflicts --no-breaks --no-replaces \
    --no-enhances $(names <<<"$depends, $recommends") 2>/dev/null | grep -v '^ ' | sort -u \
    >"$work/closure.txt"
  [ "$(wc -l <"$work/closure.txt")" -gt 20 ] || fail "apt-cache gave no dependencies"
  if grep -E -- '-dev$' "$work/closure.txt"; then fail "installing pulls in development packages"; fi
else
  echo "apt-cache knows no packages: skipping the check of what installing pulls in"
fi

# 3. Files, owners and permissions.
listing=$(dpkg-deb -c "$deb")
if awk '$2 != "root/root"' <<<"$listing" | grep .; then fail "files not owned by root"; fi
if awk '{print $6}' <<<"$listing" | grep -v '^\./usr/'; then fail "files outside /usr"; fi
if awk '$1 ~ /^d/ && $1 != "drwxr-xr-x"' <<<"$listing" | grep .; then
  fail "folders whose mode is not 755"
fi
dpkg -x "$deb" "$work/root"
root=$work/root
# path under /usr | mode
expected=(
  "bin/tavolux|755"
  "bin/tavolux-tool|755"
  "share/applications/tavolux.desktop|644"
  "share/icons/hicolor/32x32/apps/tavolux.png|644"
  "share/icons/hicolor/64x64/apps/tavolux.png|644"
  "share/icons/hicolor/128x128/apps/tavolux.png|644"
  "share/man/man1/tavolux.1.gz|644"
  "share/man/man1/tavolux-tool.1.gz|644"
  "share/man/man5/tavolux.5.gz|644"
  "share/doc/tavolux/README.md.gz|644"
  "share/doc/tavolux/docs/tour-sheet.png|644"
  "share/doc/tavolux/docs/presenting.png|644"
  "share/doc/tavolux/docs/console.png|644"
  "share/doc/tavolux/examples/tour.tvx|644"
  "share/doc/tavolux/examples/tour-page.bmp|644"
  "share/doc/tavolux/examples/talk.tvx|644"
  "share/doc/tavolux/examples/talk-page.bmp|644"
  "share/doc/tavolux/examples/faulty.tvx|644"
  "share/metainfo/org.tavolux.tavolux.metainfo.xml|644"
  "share/bash-completion/completions/tavolux|644"
  "share/bash-completion/completions/tavolux-tool|644"
  "share/vim/vimfiles/syntax/tavolux.vim|644"
  "share/vim/vimfiles/ftdetect/tavolux.vim|644"
  "share/gtksourceview-4/language-specs/tavolux.lang|644"
  "share/gtksourceview-5/language-specs/tavolux.lang|644"
  "share/doc/tavolux/copyright|644"
  "share/doc/tavolux/changelog.gz|644"
  "share/mime/packages/tavolux.xml|644"
)
for row in "${expected[@]}"; do
  path=$root/usr/${row%|*}
  mode=${row#*|}
  if [ ! -f "$path" ]; then
    fail "missing /usr/${row%|*}"
  elif [ "$(stat -c %a "$path")" != "$mode" ]; then
    fail "/usr/${row%|*} has mode $(stat -c %a "$path"), expected $mode"
  fi
done
# Every file is one of those above: nothing left over from the build.
while IFS= read -r path; do
  printf '%s\n' "${expected[@]}" | cut -d'|' -f1 | grep -qxF "${path#"$root"/usr/}" ||
    fail "unexpected file ${path#"$root"}"
done < <(find "$root" -type f)
for binary in tavolux tavolux-tool; do
  if readelf -S "$root/usr/bin/$binary" 2>/dev/null | grep '\.debug_info' >/dev/null; then
    fail "$binary is not stripped"
  fi
done
for page in man1/tavolux.1 man1/tavolux-tool.1 man5/tavolux.5; do
  zcat "$root/usr/share/man/$page.gz" | grep "^\.TH .*\"Tavolux! $version\"" >/dev/null ||
    fail "man page $page does not name version $version"
done
# Every picture and file the installed guide links to is installed beside it.
zcat "$root/usr/share/doc/tavolux/README.md.gz" | grep -o '](\([^)#]*\))' | sed 's/^](\(.*\))$/\1/' |
  sort -u >"$work/links.txt"
[ -s "$work/links.txt" ] || fail "the guide links to no picture"
while IFS= read -r link; do
  [ -f "$root/usr/share/doc/tavolux/$link" ] || fail "the guide's link $link leads nowhere where it is installed"
done <"$work/links.txt"
# The copyright file is machine-readable and carries the licence of LICENSE
# whole, word for word.
copyright=$root/usr/share/doc/tavolux/copyright
head -1 "$copyright" | grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
grep -qx 'License: Expat' "$copyright" || fail "the copyright file names no Expat licence"
licence=$(dirname "$0")/../../LICENSE
sed -n '/^Permission /,$p' "$licence" >"$work/licence.txt"
sed -n '/^License: Expat$/,$p' "$copyright" | sed -n '2,$p' | sed -e 's/^ //' -e 's/^\.$//' |
  sed -n '/^Permission /,$p' >"$work/copyright-licence.txt"
diff "$work/licence.txt" "$work/copyright-licence.txt" >/dev/null ||
  fail "the copyright file's licence text differs from LICENSE"
grep -qxF "Copyright: $(sed -n 's/^Copyright //p' "$licence")" "$copyright" ||
  fail "the copyright file's holder differs from LICENSE"
zcat "$root/usr/share/doc/tavolux/changelog.gz" | sed -n 1p | grep -qF "tavolux ($version)" ||
  fail "the changelog does not start with version $version"

# 4. The unpacked programs run and name the package's version. The page
# bitmaps of the examples are found from their folder.
tool=$root/usr/bin/tavolux-tool
[ "$("$tool" --version)" = "tavolux-tool $version" ] || fail "tavolux-tool --version: $("$tool" --version)"
(cd "$root/usr/share/doc/tavolux/examples" && "$tool" check tour.tvx talk.tvx >"$work/check.log") ||
  { cat "$work/check.log"; fail "tavolux-tool check of the installed examples"; }
# (A program that does not end by itself is stopped after a minute.)
program_version=$(QT_QPA_PLATFORM=offscreen timeout 60 "$root/usr/bin/tavolux" --version)
status=$?
if [ "$status" -ne 0 ] || [ "${program_version##* }" != "$version" ]; then
  fail "tavolux --version: status $status, '$program_version'"
fi

# 5. Metadata and desktop entry.
metainfo=$root/usr/share/metainfo/org.tavolux.tavolux.metainfo.xml
desktop=$root/usr/share/applications/tavolux.desktop
grep -qF "<release version=\"$version\"" "$metainfo" || fail "the metadata names no release $version"
grep -qF '<project_license>MIT</project_license>' "$metainfo" || fail "the metadata names no MIT licence"
grep -qF '<launchable type="desktop-id">tavolux.desktop</launchable>' "$metainfo" ||
  fail "the metadata does not launch tavolux.desktop"
# One MIME type for presentation files, named alike by all that use it.
mime=$root/usr/share/mime/packages/tavolux.xml
type=$(sed -n 's/.*<mime-type[^>]*type="\([^"]*\)".*/\1/p' "$mime" | head -1)
[ -n "$type" ] || fail "no MIME type in $mime"
grep -qF "<mediatype>$type</mediatype>" "$metainfo" || fail "the metadata does not name $type"
grep -q "^MimeType=.*$type;" "$desktop" || fail "the desktop entry does not name $type"
grep -qF "<property name=\"mimetypes\">$type</property>" \
  "$root/usr/share/gtksourceview-5/language-specs/tavolux.lang" ||
  fail "the GtkSourceView language does not name $type"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
else
  echo "appstreamcli is not installed: skipping the metadata validation"
fi
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$desktop" 2>&1)
  [ -z "$out" ] || { echo "$out"; fail "desktop-file-validate"; }
else
  echo "desktop-file-validate is not installed: skipping the desktop entry validation"
fi
if command -v pkg-config >/dev/null && pkg-config --exists bash-completion; then
  directory=$(pkg-config --variable=completionsdir bash-completion)
  [ "$directory" = /usr/share/bash-completion/completions ] ||
    fail "bash-completion looks in $directory"
fi

# 6. lintian: errors fail, warnings and notes are shown; a hardening tag
# (a binary built without Debian's build flags) or a tag on the copyright
# file or the licence fails too.
if command -v lintian >/dev/null; then
  lintian --fail-on error --display-info "$deb" 2>&1 |
    grep -v 'running with root privileges' | tee "$work/lintian.log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || fail "lintian found errors"
  if grep -E '^[EWI]: [^ ]+ (hardening-|copyright-|dep5-|[a-z-]*licen[cs]e)' "$work/lintian.log"; then
    fail "lintian: the tags above"
  fi
else
  echo "lintian is not installed: skipping lintian"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "package $(basename "$deb"): $(wc -l <<<"$listing") entries checked"
