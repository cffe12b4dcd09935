#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Escape to the end of the process, as a person sees it: the real program
presents a large generated presentation (550,000 sheets of 10 lines, about
55 MB) under Xvfb with openbox; once the load has ended (its CPU time stays
put for 0.6 s) Escape goes to the window by xdotool, and the time from the
key to the end of the process (its exit seen by the parent) is taken. The
median of the rounds is printed.

    python3 bench/exit_time.py [BUILD_DIR] [ROUNDS] [SHEETS]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
sheets = int(sys.argv[3]) if len(sys.argv) > 3 else 550000
program = os.path.join(build, "shell", "tavolux")
if not os.access(program, os.X_OK):
    sys.exit(f"exit_time: build the program first ({program})")


def generate(path):
    with open(path, "w") as out:
        out.write("title Exit timing\nsize 600,400\n")
        for s in range(sheets):
            number = s % 30000 + 1
            out.write(f"sheet {number}\nnext {number % 30000 + 1}\n")
            out.writelines(f"line Line {l} of the sheet\n" for l in range(10))


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


with tempfile.TemporaryDirectory() as work:
    path = os.path.join(work, "large.tvx")
    generate(path)
    # Xvfb chooses a free display number and says it.
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                               "-nolisten", "tcp"], pass_fds=[write_end],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    env = dict(os.environ, DISPLAY=":" + os.read(read_end, 64).decode().strip())
    manager = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    times = []
    try:
        for round_number in range(rounds):
            app = subprocess.Popen([program, "-p", path], env=env, stderr=subprocess.DEVNULL)
            windows = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                                      str(app.pid)], env=env, capture_output=True,
                                     text=True).stdout.split()
            last, still = -1, 0
            while still < 6:
                time.sleep(0.1)
                ticks = cpu_ticks(app.pid)
                still = still + 1 if ticks == last else 0
                last = ticks
            subprocess.run(["xdotool", "windowactivate", "--sync", windows[-1]], env=env,
                           capture_output=True)
            time.sleep(0.3)
            start = time.perf_counter()
            subprocess.run(["xdotool", "key", "Escape"], env=env)
            app.wait(timeout=30)
            times.append(time.perf_counter() - start)
            print(f"round {round_number + 1}: {1000 * times[-1]:.0f} ms (status {app.returncode})")
        print(f"Escape to exit after the load of {sheets} sheets: median "
              f"{1000 * statistics.median(times):.0f} ms of {rounds}")
    finally:
        manager.terminate()
        server.terminate()
