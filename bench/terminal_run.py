#!/usr/bin/env python3
"""Measures the terminal run in a pseudo-terminal against `convert -q`.

    python3 bench/terminal_run.py [--wine WINE] BINARY [N] [ROUNDS]

writes a day of N races (default 2000) with bench/make_day.py into a folder
on a RAM file system, then, after one round not counted (to warm the caches),
ROUNDS times (default 7, at least 5), the two side by side, each round
starting with the other one:
  - the terminal run of BINARY in a pseudo-terminal of 80 x 25 that is read
    as fast as the program writes: from the Enter after the date "1224" to
    the moment a stand-in `mkb` (an empty script) has started, into a folder
    with only the day's file;
  - `BINARY convert -q` of the same day into a fresh empty folder;
and prints the medians and the median of the rounds' ratios (goal: at most
1.5), the machine's load average while it ran, the bytes written to the terminal a race, and, from one more run under
strace (when it is installed), the writes to the terminal a race (one
refresh a race, one write a refresh).

With --wine, BINARY is the Windows program (torvik2pat.exe), run by WINE in
the prefix that WINEPREFIX names, both the terminal run and `convert -q`, and
the stand-in `mkb` is a batch file, mkb.cmd; the writes under strace and the
probe below are left out (the Windows console has none of its own).

Then the box-line probe: a terminal that never answers the cursor position
request (ESC [ 6 n) delays the title screen by the probe's wait; the time
from the request to the title screen's first text is measured over ROUNDS
starts (goal: at most 50 ms).

Standard library only.
"""

import os
import pathlib
import pty
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import fcntl
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
MKB_MARK = b"MKB-STARTED"
# The date prompt, then the cursor made visible to type the answer.
PROMPT = b"File Name(NIF****.JRA): "
SHOW_CURSOR = b"\x1b[?25h"
PROBE = b"\x1b[6n"
TITLE = b"TORVIK ->PAT"


def ram_folder():
    for folder in ["/dev/shm"] + [line.split()[1] for line in open("/proc/mounts")
                                   if line.split()[2] == "tmpfs"]:
        if os.path.isdir(folder) and os.access(folder, os.W_OK):
            return folder
    sys.exit("terminal_run.py: no writable tmpfs found")


def environment():
    env = dict(os.environ)
    env.update({"TERM": "xterm-256color", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8",
                "TORVIK2PAT_SOUND": "off"})
    env.pop("NO_COLOR", None)
    return env


def spawn(command, folder):
    """The command in a new pseudo-terminal of 80 x 25: (pid, master fd)."""
    pid, master = pty.fork()
    if pid == 0:
        os.chdir(folder)
        try:
            os.execve(command[0], command, environment())
        finally:
            os._exit(127)
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    return pid, master


def read_until(master, output, marks, answer_probe=True, deadline=60.0):
    """Reads into `output` (a bytearray) until every mark has been seen after
    the point where reading began; answers the probe unless told not to.
    Gives the time when the last mark was seen."""
    start_at = len(output)
    end = time.monotonic() + deadline
    while True:
        found = output.find(marks[-1], start_at)
        if found >= 0 and all(output.find(m, start_at) >= 0 for m in marks):
            return time.monotonic()
        if time.monotonic() > end:
            raise SystemExit("terminal_run.py: timed out waiting for %r" % (marks,))
        ready, _, _ = select.select([master], [], [], 1.0)
        if not ready:
            continue
        try:
            chunk = os.read(master, 65536)
        except OSError:
            raise SystemExit("terminal_run.py: the program ended early")
        if not chunk:
            raise SystemExit("terminal_run.py: the program ended early")
        if answer_probe and PROBE in chunk:
            os.write(master, b"\x1b[1;2R")
        output += chunk


def finish(pid, master):
    while True:
        try:
            if not os.read(master, 65536):
                break
        except OSError:
            break
    os.close(master)
    os.waitpid(pid, 0)


def make_run_folder(base, day, wine):
    folder = tempfile.mkdtemp(dir=base)
    shutil.copyfile(day, os.path.join(folder, "nif1224.jra"))
    if wine:
        with open(os.path.join(folder, "mkb.cmd"), "w") as script:
            script.write("@echo %s\r\n" % MKB_MARK.decode())
        return folder
    mkb = os.path.join(folder, "mkb")
    with open(mkb, "w") as script:
        script.write("#!/bin/sh\necho %s\n" % MKB_MARK.decode())
    os.chmod(mkb, 0o755)
    return folder


def terminal_run(binary, base, day, prefix=(), wine=None):
    """Seconds from Enter to mkb, and the bytes the program wrote meanwhile."""
    folder = make_run_folder(base, day, wine)
    if wine:
        prefix = [wine]
    try:
        pid, master = spawn(list(prefix) + [binary], folder)
        output = bytearray()
        read_until(master, output, [PROMPT, SHOW_CURSOR])
        start = time.monotonic()
        os.write(master, b"1224\r")
        from_byte = len(output)
        end = read_until(master, output, [MKB_MARK])
        finish(pid, master)
        return end - start, len(output) - from_byte
    finally:
        shutil.rmtree(folder)


def convert_run(binary, base, day, wine=None):
    folder = tempfile.mkdtemp(dir=base)
    try:
        start = time.monotonic()
        subprocess.run(([wine] if wine else []) + [binary, "convert", "-q", "--date", "2024-12-24", "-o", folder, day],
                       check=True)
        return time.monotonic() - start
    finally:
        shutil.rmtree(folder)


def terminal_writes(binary, base, day):
    """The writes to the terminal (fd 1) of the whole run, counted by strace."""
    log = os.path.join(base, "strace.log")
    terminal_run(binary, base, day,
                 ["/usr/bin/env", "strace", "-f", "-qq", "-e", "trace=write", "-e", "signal=none",
                  "-o", log])
    with open(log, errors="replace") as lines:
        writes = sum(1 for line in lines if "write(1," in line)
    os.remove(log)
    return writes


def probe_delay(binary, base):
    """Seconds from the probe's request to the title screen, on a terminal
    that never answers it."""
    folder = tempfile.mkdtemp(dir=base)
    try:
        pid, master = spawn([binary], folder)
        output = bytearray()
        asked = read_until(master, output, [PROBE], answer_probe=False)
        shown = read_until(master, output, [TITLE], answer_probe=False)
        os.kill(pid, signal.SIGTERM)
        finish(pid, master)
        return shown - asked
    finally:
        shutil.rmtree(folder)


def main():
    arguments = sys.argv[1:]
    wine = None
    if arguments[:1] == ["--wine"] and len(arguments) >= 2:
        wine = shutil.which(arguments[1]) or arguments[1]
        arguments = arguments[2:]
    if not arguments:
        sys.exit("usage: terminal_run.py [--wine WINE] BINARY [N] [ROUNDS]")
    binary = os.path.abspath(arguments[0])
    races = int(arguments[1]) if len(arguments) > 1 else 2000
    rounds = max(5, int(arguments[2]) if len(arguments) > 2 else 7)
    base = tempfile.mkdtemp(dir=ram_folder(), prefix="torvik2pat-terminal.")
    try:
        day = os.path.join(base, "day.jra")
        subprocess.run([sys.executable, str(ROOT / "bench" / "make_day.py"), str(races), day],
                       check=True)
        terminal_run(binary, base, day, wine=wine)
        convert_run(binary, base, day, wine)
        load_before = os.getloadavg()[0]
        runs, converts, sizes = [], [], []
        for round_number in range(1, rounds + 1):
            print("round %d of %d" % (round_number, rounds), flush=True)
            if round_number % 2 == 0:
                converts.append(convert_run(binary, base, day, wine))
            seconds, size = terminal_run(binary, base, day, wine=wine)
            runs.append(seconds)
            sizes.append(size)
            if round_number % 2 == 1:
                converts.append(convert_run(binary, base, day, wine))
        load_after = os.getloadavg()[0]
        ratios = [r / c for r, c in zip(runs, converts)]
        print()
        print("%d races, median of %d rounds:" % (races, rounds))
        print("  terminal run %.3f s   convert -q %.3f s   run/convert %.2f (%.2f-%.2f; "
              "goal <= 1.5: %s)" % (statistics.median(runs), statistics.median(converts),
                                    statistics.median(ratios), min(ratios), max(ratios),
                                    "met" if statistics.median(ratios) <= 1.5 else "NOT met"))
        print("  load average (1 min) before and after: %.1f %.1f on %d CPUs"
              % (load_before, load_after, os.cpu_count()))
        print("  bytes to the terminal a race: %.0f" % (statistics.median(sizes) / races))
        if wine:
            return
        if shutil.which("strace"):
            writes = terminal_writes(binary, base, day)
            print("  writes to the terminal a race (strace, whole run): %.2f (%d)"
                  % (writes / races, writes))
        delays = [probe_delay(binary, base) for _ in range(rounds)]
        print("  title screen after an unanswered probe: %.0f ms (%.0f-%.0f; goal <= 50: %s)"
              % (1000 * statistics.median(delays), 1000 * min(delays), 1000 * max(delays),
                 "met" if statistics.median(delays) <= 0.05 else "NOT met"))
    finally:
        shutil.rmtree(base)


if __name__ == "__main__":
    main()
