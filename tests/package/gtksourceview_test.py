"""The GtkSourceView language of presentation files: loads the language file
through GtkSourceView's own language manager, highlights files with it and
checks the context classes at chosen places.

Usage: gtksourceview_test.py LANGUAGE_DIR EXAMPLES_DIR DATA_DIR
Exits 77 (skipped) where GtkSourceView 5 cannot be loaded from Python."""
import re
import sys

try:
    import gi

    gi.require_version("GtkSource", "5")
    from gi.repository import GtkSource
except (ImportError, ValueError) as error:
    print(f"GtkSourceView 5 for Python is not installed ({error}): skipping")
    sys.exit(77)

language_dir, examples, data = sys.argv[1:4]

# file, pattern of the line (first line that matches), pattern of the place in
# it, the tavolux class there (None for none)
CASES = [
    ("tour.tvx", r"^title", r"title", "keyword"),
    ("tour.tvx", r"^title", r"A tour", "text"),
    ("tour.tvx", r"^size", r"640", "number"),
    ("tour.tvx", r"^size", r"480", "number"),
    ("tour.tvx", r"^size", r",", None),
    ("tour.tvx", r"^page", r"tour-page", "path"),
    ("tour.tvx", r"^sheet 1$", r"1", "number"),
    ("tour.tvx", r"^next 40", r"40", "number"),
    ("tour.tvx", r"^point 24", r"24", "number"),
    ("tour.tvx", r"^colour darkblue", r"darkblue", "colour"),
    ("tour.tvx", r"^colour palegray", r"palegray", "colour"),
    ("tour.tvx", r"^colour white", r"white", "colour"),
    ("tour.tvx", r"^font Tms Rmn", r"Tms", "face"),
    ("tour.tvx", r"^font System Monospaced", r"Mono", "face"),
    ("tour.tvx", r"^type BI", r"B", "letter"),
    ("tour.tvx", r"^type BI", r"I", "letter"),
    ("tour.tvx", r"^type normal", r"normal", None),
    ("tour.tvx", r"^fx SD", r"D", "letter"),
    ("tour.tvx", r"^fx none", r"none", None),
    ("tour.tvx", r"^align R", r"R", "letter"),
    ("tour.tvx", r"^mode bullets", r"bullets", "mode"),
    ("tour.tvx", r"^mode plain", r"plain", None),
    ("tour.tvx", r"^sub", r"sub", "keyword"),
    ("tour.tvx", r"^sub", r"speaker", "note"),
    ("tour.tvx", r"^bitmap", r"bitmap", "keyword"),
    ("tour.tvx", r"^bitmap", r"ignored", "ignored"),
    ("tour.tvx", r"^line Five", r"Five", "text"),
    ("faulty.tvx", r"^color", r"color", "error"),
    ("faulty.tvx", r"^color", r"red", None),
    ("faulty.tvx", r"^line the keyword", r"line", "keyword"),
    ("highlight.tvx", r"^TITLE", r"TITLE", "keyword"),
    ("highlight.tvx", r"^Sheet", r"Sheet", "keyword"),
    ("highlight.tvx", r"keyword stands alone", r"a line", "argument"),
    ("highlight.tvx", r"^Colour Red", r"Red", "colour"),
    ("highlight.tvx", r"^colour red ", r"red", None),
    ("highlight.tvx", r"^align l", r"(?<= )l", None),
    ("highlight.tvx", r"^type plain", r"(?<= )p", None),
    ("highlight.tvx", r"^type plain", r"(?<=la)i", "letter"),
    ("highlight.tvx", r"^fx shadow", r"(?<= )s", "letter"),
    ("highlight.tvx", r"^fx shadow", r"(?<=s)h", None),
    ("highlight.tvx", r"^font tms rmn", r"tms", "face"),
    ("highlight.tvx", r"^mode Bullets", r"Bullets", "mode"),
    ("highlight.tvx", r"^18", r"18", "argument"),
    ("highlight.tvx", r"^color blue", r"color", "error"),
    ("highlight.tvx", r"^line after", r"line", "keyword"),
]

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

folders = {"tour.tvx": examples, "faulty.tvx": examples, "highlight.tvx": data}
for file in sorted(set(case[0] for case in CASES)):
    with open(f"{folders[file]}/{file}", encoding="cp850") as stream:
        text = stream.read()
    buffer = GtkSource.Buffer.new_with_language(language)
    buffer.set_highlight_syntax(True)
    buffer.set_text(text, -1)
    buffer.ensure_highlight(buffer.get_start_iter(), buffer.get_end_iter())
    lines = text.split("\n")
    for _, line_pattern, place, expected in (c for c in CASES if c[0] == file):
        number = next((i for i, line in enumerate(lines) if re.search(line_pattern, line)), None)
        found = re.search(place, lines[number]) if number is not None else None
        if found is None:
            failures.append(f"{file}: /{line_pattern}/ /{place}/ not found")
            continue
        ok, where = buffer.get_iter_at_line_offset(number, found.start())
        classes = [c[len("tavolux-"):] for c in buffer.get_context_classes_at_iter(where)
                   if c.startswith("tavolux-")]
        got = classes[0] if classes else None
        if len(classes) > 1 or got != expected:
            failures.append(f"{file} line /{line_pattern}/ at /{place}/: {classes}, expected {expected}")

for failure in failures:
    print("FAIL:", failure)
if failures:
    sys.exit(1)
print(f"GtkSourceView language: {len(CASES)} places checked")
