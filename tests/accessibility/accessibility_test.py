# SPDX-License-Identifier: MIT
"""The program as a screen reader reads it, case by case.

Run inside a session bus of its own (accessibility_test.sh): starts the
accessibility bus and its registry, turns accessibility on as a screen
reader does, starts Xvfb and openbox, then runs the program for each case
and reads its tree, texts, attributes and events through pyatspi.

Usage: accessibility_test.py PROGRAM BUS_LAUNCHER [CASE...]
Exit status: 0 all passed, 1 a case failed, 77 skipped (the reason printed).
"""

import math
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77


def skip(reason):
    print("skipped: " + reason)
    sys.exit(SKIP)


try:
    import pyatspi
    from gi.repository import GLib
except Exception as error:  # the package or its introspection data
    skip("pyatspi cannot be imported: %s" % error)

PROGRAM = os.path.abspath(sys.argv[1])
LAUNCHER = sys.argv[2]
CHOSEN = sys.argv[3:]

# The fixtures. Lines come before their styles, as the format reads them.
SHEETS_TEXT = """title Tavolux bus test {accent}
size 640,480

sheet 1
next 2
line Grüße aus Köln, ½ · ±
type BI
colour red
line A plain line
type normal
colour darkblue
sub First note of the first sheet.
sub Second note, {accent}.

sheet 2
next 3
line Second sheet
line Its other line

sheet 3
next 1
line Third sheet {marker}
"""
ACCENT = "café"
FIRST_LINES = ["Grüße aus Köln, ½ · ±", "A plain line"]
SECOND_LINES = ["Second sheet", "Its other line"]
TITLE = "Tavolux bus test " + ACCENT


def sheets_file(folder, name, encoding, marker="one"):
    path = pathlib.Path(folder) / name
    path.write_bytes(SHEETS_TEXT.format(accent=ACCENT, marker=marker).encode(encoding))
    return path


def pump(seconds):
    """Lets the bus deliver events for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.005)


def wait_for(predicate, seconds=5.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            value = predicate()
        except Exception:
            value = None
        if value:
            return value
        pump(0.05)
    return None


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def equal(got, expected, what):
    check(got == expected, "%s: got %r, expected %r" % (what, got, expected))


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def find_all(node, predicate):
    found = []
    if predicate(node):
        found.append(node)
    for child in children(node):
        if child is not None:
            found.extend(find_all(child, predicate))
    return found


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def attributes_at(node, offset):
    """The attributes of the run at offset as a dict, with the run's ends."""
    text = node.queryText()
    attributes, start, end = text.getAttributeRun(offset, False)
    pairs = [item.split(":", 1) for item in attributes if ":" in item]
    return {key.strip(): value.strip() for key, value in pairs}, start, end


class Session:
    """Xvfb, openbox and the accessibility bus for the whole run."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="tavolux-a11y-")
        self.processes = []
        read, write = os.pipe()
        self.processes.append(subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-noreset", "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp"], pass_fds=[write], stderr=subprocess.DEVNULL))
        os.close(write)
        with os.fdopen(read) as displays:
            number = displays.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        os.environ["DISPLAY"] = ":" + number
        self.processes.append(subprocess.Popen(["openbox"], stderr=subprocess.DEVNULL))
        self.launcher = subprocess.Popen([LAUNCHER, "--launch-immediately"],
                                         stderr=subprocess.DEVNULL)
        self.processes.append(self.launcher)
        # A screen reader turns accessibility on so: toolkits read it at start.
        enabled = False
        end = time.monotonic() + 10
        while time.monotonic() < end and not enabled:
            enabled = subprocess.run(
                ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                 "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                 "string:IsEnabled", "variant:boolean:true"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
            if not enabled:
                time.sleep(0.1)
        if not enabled:
            self.close()
            skip("the accessibility bus (at-spi-bus-launcher) did not start")
        os.environ["QT_ACCESSIBILITY"] = "1"
        os.environ["QT_QPA_PLATFORM"] = "xcb"
        self.events = []
        self.listening = [
            "object:text-changed:insert", "object:text-changed:delete",
            "object:property-change:accessible-name",
            "object:property-change:accessible-description",
            "object:state-changed:focused", "focus:",
        ]
        pyatspi.Registry.registerEventListener(self.heard, *self.listening)
        try:
            pyatspi.Registry.getDesktop(0).childCount
        except Exception as error:
            self.close()
            skip("the accessibility registry does not answer: %s" % error)

    def heard(self, event):
        try:
            source = event.source
            self.events.append((event.type, source.getRoleName(), source.name,
                                source.description, time.monotonic(), time.time()))
        except Exception:
            self.events.append((event.type, None, None, None, time.monotonic(), time.time()))

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
        shutil.rmtree(self.folder, ignore_errors=True)


class Program:
    """The program, started for one case, and what it shows on the bus."""

    def __init__(self, session, arguments, environment=None):
        self.session = session
        with open(os.path.join(session.folder, "program.log"), "a") as log:
            self.process = subprocess.Popen([PROGRAM] + arguments, cwd=session.folder,
                                            stderr=log, env=dict(os.environ, **(environment or {})))
        self.application = wait_for(self.find_application, 15)
        check(self.application is not None, "the program never showed on the accessibility bus")

    def find_application(self):
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.get_process_id() == self.process.pid:
                if application.childCount > 0:
                    return application
        return None

    def frames(self):
        return [c for c in children(self.application) if c.getRoleName() == "frame"]

    def frame(self, name_start):
        found = [f for f in self.frames() if f.name.startswith(name_start)]
        return found[0] if found else None

    def document(self):
        """The main window's client: the document of the audience's frame."""
        frame = wait_for(lambda: self.frame("Tavolux! :") or self.frame("Tavolux!"))
        check(frame is not None, "no frame of the program")
        documents = [c for c in children(frame) if c.getRoleName() == "document frame"]
        check(len(documents) == 1, "the frame holds %d documents" % len(documents))
        return documents[0]

    def console(self):
        frame = wait_for(lambda: self.frame("Tavolux! console"))
        check(frame is not None, "no console frame")
        documents = [c for c in children(frame) if c.getRoleName() == "document frame"]
        check(len(documents) == 1, "the console frame holds %d documents" % len(documents))
        return documents[0]

    def key(self, *keys):
        subprocess.run(["xdotool", "key", "--delay", "30"] + list(keys), check=True)

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()


def text_becomes(node, lines, seconds=5.0):
    expected = "\n".join(lines)
    got = wait_for(lambda: text_of(node) == expected and expected, seconds)
    if not got:
        equal(text_of(node), expected, "the document's text")


def counts_of(session):
    """The events documents sent since the log was cleared, by type."""
    counts = {}
    for kind, role, _, _, _, _ in session.events:
        if role == "document frame":
            counts[kind] = counts.get(kind, 0) + 1
    return counts


def move_and_count(session, program, document, keys, lines):
    """Presses keys, waits for the text, and returns the events the
    document sent meanwhile, by type."""
    session.events.clear()
    program.key(*keys)
    text_becomes(document, lines)
    pump(0.5)
    return counts_of(session)


def expect_one_announcement(counts, what):
    for kind in ("object:text-changed:insert", "object:property-change:accessible-description",
                 "object:property-change:accessible-name"):
        equal(counts.get(kind, 0), 1, "%s: %s events" % (what, kind))


# ---------------------------------------------------------------------------
# The cases
# ---------------------------------------------------------------------------

def case_tree(session):
    """The window's tree: the frame, its menus and the sheet's document."""
    path = sheets_file(session.folder, "tree.tvx", "cp850")
    program = Program(session, [str(path)])
    try:
        document = program.document()
        text_becomes(document, FIRST_LINES)
        equal(document.name, TITLE, "the document's name")
        equal(document.description, "sheet 1, 1 of 3", "the document's description")
        frame = program.frame("Tavolux! :")
        equal(frame.name, "Tavolux! : " + TITLE, "the frame's name")
        items = [n.name for n in find_all(frame, lambda n: n.getRoleName() == "menu item")]
        for name in ("Open...", "Close", "About Tavolux!...", "Exit Tavolux!"):
            check(name in items, "no menu item %r among %r" % (name, items))
        check(document.getState().contains(pyatspi.STATE_READ_ONLY), "the document is not read-only")
    finally:
        program.close()


def case_code_pages(session):
    """A file in code page 850 and its UTF-8 twin read the same."""
    texts = []
    for name, encoding in (("cp850.tvx", "cp850"), ("utf8.tvx", "utf-8")):
        program = Program(session, [str(sheets_file(session.folder, name, encoding))])
        try:
            document = program.document()
            text_becomes(document, FIRST_LINES)
            texts.append((text_of(document), document.name))
        finally:
            program.close()
    equal(texts[0], texts[1], "the CP850 file against its UTF-8 twin")
    equal(texts[0][1], TITLE, "the title decoded")


def case_attributes(session):
    """A bold italic red line and a plain dark blue one."""
    program = Program(session, [str(sheets_file(session.folder, "look.tvx", "cp850"))])
    try:
        document = program.document()
        text_becomes(document, FIRST_LINES)
        first, start, end = attributes_at(document, 3)
        equal(first.get("weight"), "bold", "the first line's weight")
        equal(first.get("style"), "italic", "the first line's style")
        equal(first.get("fg-color"), "255,0,0", "the first line's colour")
        check("underline" not in first, "the first line is underlined: %r" % first)
        equal((start, end), (0, len(FIRST_LINES[0]) + 1), "the first line's run")
        second, start, end = attributes_at(document, len(FIRST_LINES[0]) + 2)
        check("weight" not in second and "style" not in second,
              "the plain line has %r" % second)
        equal(second.get("fg-color"), "0,0,128", "the second line's colour")
        equal(start, len(FIRST_LINES[0]) + 1, "the second line's run start")
    finally:
        program.close()


def case_moves(session):
    """Right, a click, the overview's choice, a typed number and Return, a
    watched save and the black screen: each read as the new text, each told
    once."""
    path = sheets_file(session.folder, "moves.tvx", "cp850")
    program = Program(session, ["--present", "--watch", str(path)])
    try:
        document = program.document()
        text_becomes(document, FIRST_LINES)
        counts = move_and_count(session, program, document, ["Right"], SECOND_LINES)
        expect_one_announcement(counts, "Right")
        equal(document.description, "sheet 2, 2 of 3", "the description after Right")
        check(document.getState().contains(pyatspi.STATE_FOCUSED), "the focus left the document")

        # A click of the first button over the sheet, and the overview's choice.
        session.events.clear()
        extents = document.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", str(extents.x + extents.width // 2),
                        str(extents.y + extents.height // 2), "click", "1"], check=True)
        text_becomes(document, ["Third sheet one"])
        pump(0.5)
        expect_one_announcement(counts_of(session), "a click")
        counts = move_and_count(session, program, document, ["Tab", "Left", "Return"], SECOND_LINES)
        expect_one_announcement(counts, "the overview's choice")

        counts = move_and_count(session, program, document, ["3", "Return"], ["Third sheet one"])
        expect_one_announcement(counts, "3 and Return")
        equal(document.description, "sheet 3, 3 of 3", "the description after 3 Return")

        session.events.clear()
        sheets_file(session.folder, "moves.tvx", "cp850", marker="two")
        text_becomes(document, ["Third sheet two"])
        pump(0.5)
        expect_one_announcement(counts_of(session), "the watched save")

        counts = move_and_count(session, program, document, ["b"], ["black screen"])
        expect_one_announcement(counts, "B")
        equal(document.description, "black screen", "the description of the black screen")
        counts = move_and_count(session, program, document, ["b"], ["Third sheet two"])
        expect_one_announcement(counts, "B again")
    finally:
        program.close()


def case_splash(session):
    """Before a presentation is open the window reads as the program's name."""
    program = Program(session, [])
    try:
        document = program.document()
        text_becomes(document, ["Tavolux!", "Sheet presentations for everyone"])
        equal(document.name, "Tavolux!", "the splash's name")
    finally:
        program.close()


def case_console(session):
    """The console: the current and next sheet, the notes, the clocks, and
    the key that takes the focus to the notes."""
    path = sheets_file(session.folder, "console.tvx", "cp850")
    program = Program(session, ["--present", "--console", "--duration", "10", str(path)])
    try:
        console = program.console()
        equal(console.name, "Tavolux! console", "the console's name")
        parts = wait_for(lambda: children(console) if console.childCount >= 6 else None)
        check(parts is not None, "the console has %d parts" % console.childCount)
        roles = [(p.getRoleName(), p.name if p.getRoleName() != "label" else p.description)
                 for p in parts]
        equal(roles, [("document frame", TITLE), ("document frame", "next sheet"),
                      ("text", "notes"), ("label", "time of day"), ("label", "talk clock"),
                      ("label", "countdown")], "the console's parts")
        current, following, notes, _, talk, countdown = parts
        equal(text_of(current), "\n".join(FIRST_LINES), "the console's current sheet")
        equal(current.description, "sheet 1, 1 of 3", "the current sheet's place")
        equal(text_of(following), "\n".join(SECOND_LINES), "the console's next sheet")
        equal(following.description, "sheet 2, 2 of 3", "the next sheet's place")
        equal(text_of(notes), "First note of the first sheet.\nSecond note, %s." % ACCENT,
              "the notes")
        equal(countdown.name, "0:10:00 left", "the countdown before the talk starts")
        equal(talk.name, "0:00:00", "the talk clock before the talk starts")
        # Each part lies where the console draws it: inside the console, the
        # current sheet left of the next, the notes below both, the clocks
        # above them.
        frame_box = console.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        boxes = [p.queryComponent().getExtents(pyatspi.DESKTOP_COORDS) for p in parts]
        for part, box in zip(roles, boxes):
            check(box.width > 0 and box.height > 0, "%r has no extent" % (part,))
            check(box.x >= frame_box.x and box.y >= frame_box.y and
                  box.x + box.width <= frame_box.x + frame_box.width and
                  box.y + box.height <= frame_box.y + frame_box.height,
                  "%r at %r lies outside the console at %r" % (part, box, frame_box))
        check(boxes[0].x + boxes[0].width <= boxes[1].x, "the next sheet is not right of the current")
        check(boxes[2].y >= boxes[0].y + boxes[0].height, "the notes are not below the sheets")
        check(boxes[5].y + boxes[5].height <= boxes[0].y, "the countdown is not above the sheets")

        # Right starts the talk clock: the countdown's value changes each
        # second, but is told only as its minute changes (not within these
        # seconds).
        session.events.clear()
        program.key("Right")
        wait_for(lambda: text_of(current) == "\n".join(SECOND_LINES))
        equal(text_of(notes), "", "the notes of a sheet without notes")
        wait_for(lambda: countdown.name != "0:10:00 left", 4)
        pump(1.2)
        check(countdown.name.endswith(" left") and countdown.name < "0:10:00 left",
              "the countdown did not run: %r" % countdown.name)
        # The talk clock is told as it starts, the time of day at most once
        # (its minute may change meanwhile), the countdown not at all.
        for what, most in (("countdown", 0), ("talk clock", 1), ("time of day", 1)):
            told = [e for e in session.events
                    if e[0] == "object:property-change:accessible-name" and e[3] == what]
            check(len(told) <= most, "the %s was told %d times in two seconds: %r"
                  % (what, len(told), told))

        session.events.clear()
        program.key("a")
        focused = wait_for(lambda: notes.getState().contains(pyatspi.STATE_FOCUSED), 3)
        check(focused, "A did not take the focus to the notes")
        check(any(e[0].startswith("object:state-changed:focused") and e[2] == "notes"
                  for e in session.events) or any(e[0].startswith("focus") for e in session.events),
              "no focus event for the notes: %r" % session.events)
    finally:
        program.close()


def case_countdown_end(session):
    """A talk that ends at the next whole minute: the countdown is told once,
    as it reaches 0:00, and not in the seconds before."""
    # The program's time of day is moved on (TAVOLUX_TEST_CLOCK_SHIFT) so
    # that its next whole minute comes `lead` seconds from now, instead of
    # waiting up to a minute for the wall clock's: less than a minute before
    # the end, so that no other whole minute comes between, and enough for
    # the program to start.
    lead = 15
    end = math.ceil(time.time() + lead)  # on this clock
    shift = -end % 60
    ends_at = time.localtime(end + shift)  # on the program's
    path = sheets_file(session.folder, "countdown.tvx", "cp850")
    program = Program(session, ["--present", "--console", "--end",
                                "%02d:%02d" % (ends_at.tm_hour, ends_at.tm_min), str(path)],
                      {"TAVOLUX_TEST_CLOCK_SHIFT": str(shift)})
    try:
        console = program.console()
        parts = wait_for(lambda: children(console) if console.childCount >= 6 else None)
        check(parts is not None, "the console has %d parts" % console.childCount)
        countdown = parts[5]
        equal(countdown.description, "countdown", "the sixth part")
        pump(1.0)
        session.events.clear()
        reached = wait_for(lambda: countdown.name.endswith(" over"), end - time.time() + 5)
        check(reached, "the countdown never reached its end: %r" % countdown.name)
        pump(1.5)
        told = [e for e in session.events
                if e[0] == "object:property-change:accessible-name" and e[3] == "countdown"]
        equal(len(told), 1, "the countdown's tellings up to its end (%r)" % told)
        equal(told[0][2], "0:00:00 over", "the countdown as told")
        check(told[0][5] >= end - 1.5, "the countdown was told %.1f s before its end"
                                       % (end - told[0][5]))
    finally:
        program.close()


def case_about_box(session):
    """The about box's texts are labels."""
    program = Program(session, [])
    try:
        frame = wait_for(lambda: program.frame("Tavolux!"))
        items = find_all(frame, lambda n: n.getRoleName() == "menu item" and
                         n.name == "About Tavolux!...")
        check(len(items) == 1, "no About menu item")
        items[0].queryAction().doAction(0)
        dialog = wait_for(lambda: [f for f in children(program.application)
                                   if f.getRoleName() == "dialog"])
        check(dialog, "the about box did not come up")
        labels = [n.name for n in find_all(dialog[0], lambda n: n.getRoleName() == "label")]
        check(any("Tavolux!" in label for label in labels), "no label names the program: %r" % labels)
        check(len([label for label in labels if label]) >= 2, "the about box's labels: %r" % labels)
    finally:
        program.close()


CASES = [
    ("tree", case_tree),
    ("code_pages", case_code_pages),
    ("attributes", case_attributes),
    ("moves", case_moves),
    ("splash", case_splash),
    ("console", case_console),
    ("countdown_end", case_countdown_end),
    ("about_box", case_about_box),
]


def main():
    session = Session()
    failed = []
    try:
        for name, case in CASES:
            if CHOSEN and name not in CHOSEN:
                continue
            try:
                case(session)
                print("passed: " + name)
            except Failure as failure:
                print("FAILED: %s: %s" % (name, failure))
                failed.append(name)
    finally:
        session.close()
    if failed:
        print("failed cases: " + ", ".join(failed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
