#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program read through the accessibility bus, as a screen reader
# reads it: a session bus of its own (dbus-run-session), the accessibility
# bus with its registry, Xvfb and openbox, and the tree and events read
# through pyatspi. Exits 77 (skipped), saying why, where the tools are
# missing or the buses cannot start; never passes without reading.
set -uo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
# pyatspi is a package of the system's Python.
python=/usr/bin/python3

skip() { echo "skipped: $*"; exit 77; }
for tool in Xvfb openbox xdotool dbus-run-session dbus-send; do
  command -v "$tool" >/dev/null || skip "$tool is missing"
done
[ -x "$python" ] || skip "$python is missing"
"$python" -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is missing"
launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$candidate" ] && launcher=$candidate && break
done
[ -n "$launcher" ] || skip "at-spi-bus-launcher (at-spi2-core) is missing"
dbus-run-session -- true 2>/dev/null || skip "dbus-run-session cannot start a session bus"

exec dbus-run-session -- "$python" "$here/accessibility_test.py" "$program" "$launcher" "${@:2}"
