#!/usr/bin/env python3
"""Writes a day of N races of TORVIK odds, for the benchmarks.

    python3 bench/make_day.py [--warnings] N PATH

The races are those of the sample day (examples/nif1224.jra), taken in turn
and line for line as they are; only each race header line's course name
(bytes 6-9), day (byte 10) and race number (bytes 16-17) are rewritten, so
that every race of the day gets target names of its own: the course runs
through the ten courses, then the race number through 1 to 99, then the day
through "1"-"9", "A"-"Z" and "a"-"z" (up to 10 * 99 * 61 = 60,390 races). Race i
(from 0) is named as bench/floor.cc names it.

With --warnings, a day where most races warn: nine races in ten are at a
course without a code (高知), so each of them warns of that, and their
names (day and race number alone) repeat, so that from the 3,466th on each
also warns twice of a name written a second time.

Shift-JIS, CR LF line ends, one Ctrl-Z at the end. Standard library only.
"""

import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SAMPLE_PATH = ROOT / "examples" / "nif1224.jra"

# In the order of their course codes, 01 to 10.
COURSES = [name.encode("cp932") for name in
           ("札幌", "函館", "福島", "新潟", "東京", "中山", "中京", "京都", "阪神", "小倉")]
DAYS = b"123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
RACE_NUMBERS = 99
MAX_RACES = len(COURSES) * RACE_NUMBERS * len(DAYS)

NO_CODE_COURSE = "高知".encode("cp932")

RACE_MARK = "Ｒ".encode("cp932")
QUINELLA_END = b"==="


def is_race_header(line):
    return line[17:19] == RACE_MARK


def read_sample():
    """The sample day as its opening lines, its races (each a list of lines
    from the header line to the "===" line) and its closing lines."""
    data = SAMPLE_PATH.read_bytes()
    if data.endswith(b"\x1a"):
        data = data[:-1]
    lines = data.split(b"\r\n")
    if lines and lines[-1] == b"":
        lines.pop()
    headers = [i for i, line in enumerate(lines) if is_race_header(line)]
    if not headers:
        sys.exit("make_day.py: no race in %s" % SAMPLE_PATH)
    races = []
    for at in headers:
        end = next(i for i in range(at, len(lines)) if QUINELLA_END in lines[i])
        races.append(lines[at:end + 1])
    # The title lines, without the first course's caption.
    opening = lines[:headers[0]]
    caption = next((i for i, line in enumerate(opening) if line.startswith(b"-----")),
                   len(opening))
    closing = lines[end + 1:]
    while closing and closing[0] == b"":
        closing.pop(0)
    return opening[:caption], races, closing


def race_header(line, index, warnings):
    course = COURSES[index % len(COURSES)]
    if warnings and index % 10 != 0:
        course = NO_CODE_COURSE
    number = index // len(COURSES) % RACE_NUMBERS + 1
    day = DAYS[index // (len(COURSES) * RACE_NUMBERS)]
    line = bytearray(line.ljust(19))
    line[5:9] = course
    line[9] = day
    line[15:17] = b"%2d" % number
    return bytes(line)


def main():
    arguments = sys.argv[1:]
    warnings = arguments[:1] == ["--warnings"]
    if warnings:
        arguments = arguments[1:]
    if len(arguments) != 2:
        sys.exit("usage: make_day.py [--warnings] N PATH")
    count = int(arguments[0])
    if not 1 <= count <= MAX_RACES:
        sys.exit("make_day.py: N must be from 1 to %d" % MAX_RACES)
    opening, races, closing = read_sample()
    lines = list(opening)
    for index in range(count):
        race = races[index % len(races)]
        lines.append(race_header(race[0], index, warnings))
        lines.extend(race[1:])
        lines.append(b"")
    lines.extend(closing)
    with open(arguments[1], "wb") as out:
        out.write(b"".join(line + b"\r\n" for line in lines) + b"\x1a")


if __name__ == "__main__":
    main()
