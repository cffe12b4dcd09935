# SPDX-License-Identifier: MIT
"""Key to accessibility event, measured (run by accessibility_event.sh).

Uses the accessibility test's session (Xvfb, openbox, the bus, pyatspi)."""

import os
import pathlib
import statistics
import subprocess
import sys
import time

program, launcher, presses = sys.argv[1], sys.argv[2], int(sys.argv[3])
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests" / "accessibility"))
sys.argv = [sys.argv[0], program, launcher]
import accessibility_test as bus  # noqa: E402
from gi.repository import GLib  # noqa: E402

TWO_SHEETS = """size 640,480
sheet 1
next 2
line The first sheet
sheet 2
next 1
line The second sheet
"""


def heard_after(session, since, seconds=2.0):
    """The time the first text insertion of a document came after since."""
    context = GLib.MainContext.default()
    wake = GLib.timeout_add(5, lambda: True)
    end = time.monotonic() + seconds
    try:
        while time.monotonic() < end:
            for kind, role, _, _, at, _ in session.events:
                if kind == "object:text-changed:insert" and role == "document frame" and at >= since:
                    return at
            context.iteration(True)
    finally:
        GLib.source_remove(wake)
    return None


def main():
    session = bus.Session()
    try:
        path = pathlib.Path(session.folder) / "two.tvx"
        path.write_text(TWO_SHEETS)
        running = bus.Program(session, ["--present", str(path)])
        try:
            document = running.document()
            bus.text_becomes(document, ["The first sheet"])
            bus.pump(1.0)
            from_key, from_sent = [], []
            for _ in range(presses):
                session.events.clear()
                before = time.monotonic()
                subprocess.run(["xdotool", "key", "Right"], check=True)
                sent = time.monotonic()
                at = heard_after(session, before)
                if at is None:
                    print("no event after a key")
                    continue
                from_key.append((at - before) * 1000)
                from_sent.append((at - sent) * 1000)
                bus.pump(0.05)
        finally:
            running.close()
    finally:
        session.close()
    if not from_key:
        return 1
    for name, values in (("from starting xdotool", from_key), ("from xdotool's return", from_sent)):
        values.sort()
        print("key to text-changed event, %s: median %.1f ms, min %.1f, max %.1f (%d presses)"
              % (name, statistics.median(values), values[0], values[-1], len(values)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
