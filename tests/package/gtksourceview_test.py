# SPDX-License-Identifier: MIT
"""The GtkSourceView language of presentation files: loads the language file
through GtkSourceView's own language manager, highlights files with it and
checks the context classes at the places of data/highlight_places.txt.

Usage: gtksourceview_test.py LANGUAGE_DIR EXAMPLES_DIR DATA_DIR
Exits 77 (skipped) where GtkSourceView 5 cannot be loaded from Python."""
import os
import sys

try:
    import gi

    gi.require_version("GtkSource", "5")
    from gi.repository import GtkSource
except (ImportError, ValueError) as error:
    print(f"GtkSourceView 5 for Python is not installed ({error}): skipping")
    sys.exit(77)

language_dir, examples, data = sys.argv[1:4]


def read_places(path):
    """The places of highlight_places.txt: file, start of the line, BEFORE,
    TEXT and the class expected (None for none)."""
    places = []
    with open(path, encoding="utf-8") as stream:
        for row in stream:
            if row.startswith("#") or not row.strip():
                continue
            file, start, place, _, expected = row.rstrip("\n").split("|")
            before, _, text = place.rpartition(">")
            places.append((file, start, before, text, None if expected == "-" else expected))
    return places


def decode_as_the_program(data):
    """The file's text as the program reads it: UTF-8 after a byte-order mark
    or when valid throughout (Python's strict decoder refuses overlong forms,
    surrogates and values above U+10FFFF too), code page 850 otherwise."""
    if data.startswith(b"\xef\xbb\xbf"):
        return data[3:].decode("utf-8", errors="replace")
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("cp850")


PLACES = read_places(f"{data}/highlight_places.txt")

GtkSource.init()
manager = GtkSource.LanguageManager()
# The language's styles map onto the default ones of def.lang, which stays on
# the path after the folder under test.
manager.set_search_path([language_dir] + list(manager.get_search_path()))
language = manager.get_language("tavolux")
if language is None:
    print(f"FAIL: no language 'tavolux' in {language_dir}")
    sys.exit(1)

failures = []
for name in ("tavolux.tvx", "TOUR.TVX"):
    guessed = manager.guess_language(name, None)
    if guessed is None or guessed.get_id() != "tavolux":
        failures.append(f"{name} is not taken for a presentation file")

for file in sorted(set(place[0] for place in PLACES)):
    folder = examples if os.path.exists(f"{examples}/{file}") else data
    with open(f"{folder}/{file}", "rb") as stream:
        text = decode_as_the_program(stream.read())
    buffer = GtkSource.Buffer.new_with_language(language)
    buffer.set_highlight_syntax(True)
    buffer.set_text(text, -1)
    buffer.ensure_highlight(buffer.get_start_iter(), buffer.get_end_iter())
    lines = text.split("\n")
    for _, start, before, part, expected in (p for p in PLACES if p[0] == file):
        shown = f"{file}, line '{start}', at '{before}>{part}'"
        number = next((i for i, line in enumerate(lines) if line.lstrip(" \t").startswith(start)),
                      None)
        column = lines[number].find(before + part) if number is not None else -1
        if column < 0:
            failures.append(f"{shown}: not found")
            continue
        ok, where = buffer.get_iter_at_line_offset(number, column + len(before))
        classes = [c[len("tavolux-"):] for c in buffer.get_context_classes_at_iter(where)
                   if c.startswith("tavolux-")]
        got = classes[0] if classes else None
        if len(classes) > 1 or got != expected:
            failures.append(f"{shown}: {classes}, expected {expected}")

for failure in failures:
    print("FAIL:", failure)
if failures:
    sys.exit(1)
print(f"GtkSourceView language: {len(PLACES)} places checked")
