#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Time from a key to the screen reader's event: presenting mode on Xvfb,
# the accessibility bus in a session bus of its own, Right pressed through
# XTest and the client's text change heard through pyatspi. Prints the
# median and the spread over the presses.
#   bash bench/accessibility_event.sh [PROGRAM] [PRESSES]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-$here/../build/shell/tavolux}
presses=${2:-60}
launcher=/usr/libexec/at-spi-bus-launcher
exec dbus-run-session -- /usr/bin/python3 "$here/accessibility_event.py" "$program" "$launcher" "$presses"
