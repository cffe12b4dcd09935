#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs scripts/check-layers on a copy of the program's folders: the copy as it
is passes, and each planted edge against the chain fails it with a line that
names the edge.

Usage: check_layers_test.py SOURCE_DIR
"""

import pathlib
import shutil
import subprocess
import sys
import tempfile

FOLDERS = ["platform", "fonts", "canvas", "render", "presentation", "console", "resources", "shell",
           "tool", "version"]

# What is planted (file, text appended) and what the report must say.
PLANTS = [
    ("a lower folder includes a higher one", "fonts/cache.cpp",
     '#include "presentation/model.h"\n', "fonts may not use presentation"),
    ("the graphics half includes the program", "platform/gpi/pels.cpp",
     '#include "shell/tavolux.h"\n', "platform/gpi may not use shell"),
    ("a lower folder includes a higher one in angle brackets", "fonts/cache.cpp",
     "#include <render/renderer.h>\n", "fonts may not use render"),
    ("the program includes a test hook in angle brackets", "shell/startup.cpp",
     "#include <tests/support/window/window_hooks.h>\n", "no part of the program"),
    ("the drawing code includes the device's fonts", "platform/gpi/pels.cpp",
     '#include "platform/devfonts/registry.h"\n', "platform/gpi may not use platform/devfonts"),
    ("the shared platform files include the drawing code", "platform/helpers/codepage.cpp",
     "#include <platform/gpi/internal.h>\n", "platform may not use platform/gpi"),
    ("the device's fonts include the window half", "platform/devfonts/text.cpp",
     '#include "platform/win/layer.h"\n', "platform/devfonts may not use platform/win"),
    ("the reader includes the renderer", "presentation/reader.cpp",
     '#include "render/renderer.h"\n', "presentation may not use render"),
    ("an include beside the file climbs up", "canvas/canvas.cpp",
     '#include "../render/renderer.h"\n', "canvas may not use render"),
    ("the tool includes the window half", "tool/commands.cpp",
     '#include "platform/win/layer.h"\n', "tool may not use platform/win"),
    ("the tool's library includes the resources", "tool/commands.cpp",
     '#include "resources/ids.h"\n', "tool may not use resources"),
    ("the program includes a test hook", "shell/startup.cpp",
     '#include "tests/support/window/window_hooks.h"\n', "no part of the program"),
    ("a library links the test support", "presentation/CMakeLists.txt",
     "target_link_libraries(presentation PUBLIC test_support)\n", "no part of the program"),
    ("the console picture includes the shell", "console/draw.cpp",
     '#include "shell/tavolux.h"\n', "console may not use shell"),
    ("Qt outside the window half", "render/renderer.cpp",
     "#include <QImage>\n", "only platform/win uses Qt"),
    ("the window half links the program's resources", "platform/CMakeLists.txt",
     "target_link_libraries(platform_win PUBLIC resources)\n",
     "platform/win may not use resources"),
    ("a lower library links a higher one", "fonts/CMakeLists.txt",
     "target_link_libraries(fonts PRIVATE\n  render)\n", "fonts may not use render"),
    ("the tool links the window half", "tool/CMakeLists.txt",
     "target_link_libraries(tool_lib PUBLIC platform_win)\n", "tool may not use platform/win"),
    ("the drawing code links the device's fonts", "platform/CMakeLists.txt",
     "target_link_libraries(platform_gpi PUBLIC platform_devfonts)\n",
     "platform/gpi may not use platform/devfonts"),
    ("the base links the drawing code", "platform/CMakeLists.txt",
     "target_link_libraries(platform_base PUBLIC platform_gpi)\n", "platform may not use platform/gpi"),
    ("a graphics-only library links the window half", "canvas/CMakeLists.txt",
     "target_link_libraries(canvas PUBLIC platform_win)\n", "canvas may not use platform/win"),
    ("the fonts include the umbrella header", "fonts/fonts.h",
     '#include "platform/pm.h"\n', "fonts may not use shell (the shell's umbrella"),
    ("the canvas includes the window calls", "canvas/canvas.cpp",
     '#include "platform/pm_win.h"\n', "canvas may not use platform/win"),
    ("the resources include the window calls in angle brackets", "resources/ids.h",
     "#include <platform/pm_win.h>\n", "resources may not use platform/win"),
    ("the drawing code includes the window calls", "platform/gpi/pels.cpp",
     '#include "platform/pm_win.h"\n', "platform/gpi may not use platform/win"),
    ("the device's fonts include the umbrella header", "platform/devfonts/text.cpp",
     '#include "platform/pm.h"\n', "platform/devfonts may not use shell"),
    ("a helper includes the window calls", "platform/helpers/regular_file.cpp",
     '#include "platform/pm_win.h"\n', "platform may not use platform/win"),
    ("the window half includes the shell's umbrella", "platform/win/menu.cpp",
     '#include "platform/pm.h"\n', "platform/win may not use shell"),
    ("the console includes a header of the window half", "console/draw.cpp",
     '#include "platform/win/observer.h"\n', "console may not use platform/win"),
]


def run_check(script, root):
    return subprocess.run([sys.executable, str(script), str(root)], capture_output=True,
                          text=True, check=False)


def main():
    source = pathlib.Path(sys.argv[1])
    script = source / "scripts" / "check-layers"
    failures = []
    with tempfile.TemporaryDirectory(prefix="tavolux-layers-") as work:
        clean = pathlib.Path(work) / "clean"
        for folder in FOLDERS:
            shutil.copytree(source / folder, clean / folder)
        result = run_check(script, clean)
        if result.returncode != 0:
            failures.append("the tree as it is fails:\n" + result.stdout)
        for index, (what, path, text, expected) in enumerate(PLANTS):
            copy = pathlib.Path(work) / f"plant{index}"
            shutil.copytree(clean, copy)
            with open(copy / path, "a", encoding="utf-8") as planted:
                planted.write(text)
            result = run_check(script, copy)
            if result.returncode == 0:
                failures.append(f"{what}: the check passed")
            elif expected not in result.stdout or path not in result.stdout:
                failures.append(f"{what}: the report lacks '{expected}' at {path}:\n"
                                + result.stdout)
            shutil.rmtree(copy)
    for failure in failures:
        print("FAILED:", failure)
    print(f"{len(PLANTS)} planted edges, {len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
