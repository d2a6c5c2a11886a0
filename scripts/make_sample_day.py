#!/usr/bin/env python3
"""Writes a sample day of TORVIK odds and the target files made of it.

The day: 24 December 2024 at 中山, 阪神 and 中京, races 1 to 12 each, with
races of 8 to 18 runners, scratched horses and pairs. It goes to
examples/nif1224.jra, laid out byte by byte as the odds source format has it
(Shift-JIS, CR LF line ends, a final Ctrl-Z).

The expected "zo-" and "uo-" target files of every race, as the converter
must write them on that day, go to tests/golden/sample_day/. They are
computed here from the odds this script chose, by this script's own reading
of the target layouts, so that the C++ test compares two independent
implementations.

Standard library only; deterministic (fixed seed). Run from anywhere:
    python3 scripts/make_sample_day.py
"""

import decimal
import pathlib
import random
import struct

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCE_PATH = ROOT / "examples" / "nif1224.jra"
GOLDEN_DIR = ROOT / "tests" / "golden" / "sample_day"
TODAY = "2024-12-24"

SCRATCH = "ﾄﾘｹｼ".encode("cp932")  # C4 D8 B9 BC
CURRENT = "現在".encode("cp932")
ZEN_DIGITS = "０１２３４５６７８９"

COURSE_CODES = {"札幌": "01", "函館": "02", "福島": "03", "新潟": "04", "東京": "05",
                "中山": "06", "中京": "07", "京都": "08", "阪神": "09", "小倉": "10"}


def sj(text):
    return text.encode("cp932")


def zen(number):
    return "".join(ZEN_DIGITS[int(d)] for d in str(number))


def put(line, position, data):
    """Puts bytes into a bytearray at a 1-based position."""
    line[position - 1:position - 1 + len(data)] = data


def f32(value):
    """The single-precision value nearest to a double."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


# --- The races of the day -------------------------------------------------

COURSES = [
    # course, meeting, day
    ("中山", "5", "8"),
    ("阪神", "5", "8"),
    ("中京", "4", "6"),
]

# Runners per race, 1R to 12R. 中山 has an 18-runner race with horse 17
# scratched right before a 16-runner one.
FIELD_SIZES = {
    "中山": [16, 14, 12, 10, 16, 18, 16, 12, 14, 18, 17, 16],
    "阪神": [18, 16, 8, 12, 10, 14, 17, 16, 12, 11, 16, 18],
    "中京": [12, 9, 16, 13, 15, 8, 14, 18, 10, 17, 16, 12],
}

RACE_NAMES = {
    1: ("２歳未勝利", "未勝利", False),
    2: ("３歳以上未勝利", "未勝利", False),
    3: ("２歳未勝利", "未勝利", False),
    4: ("２歳新馬", "新馬", False),
    5: ("２歳１勝クラス", "５００万", True),
    6: ("３歳以上１勝クラス", "５００万", True),
    7: ("３歳以上１勝クラス", "５００万", True),
    8: ("３歳以上２勝クラス", "１０００", True),
    9: ("冬至特別", "１０００", True),
    10: ("クリスマスカップ", "１６００", True),
    11: ("ステークス", "オープン", False),
    12: ("３歳以上２勝クラス", "１０００", True),
}
MAIN_RACES = {"中山": "フェアウェルステークス", "阪神": "ベテルギウスステークス",
              "中京": "浜松ステークス"}


class Race:
    def __init__(self, rng, course, meeting, day, number):
        self.course, self.meeting, self.day, self.number = course, meeting, day, number
        self.runners = FIELD_SIZES[course][number - 1]
        name, race_class, right_aligned = RACE_NAMES[number]
        if number == 11:
            name = MAIN_RACES[course]
        self.name = name
        self.race_class = race_class
        self.class_right_aligned = right_aligned
        minute = 10 + 35 * (number - 1)
        self.hour, self.minute = 9 + minute // 60, minute % 60
        # Most odds are "as of now"; some races carry a plain time.
        self.current = number % 4 != 0
        self.scratched = self.pick_scratched(rng)
        self.brackets = self.bracket_of_horse()
        self.win = {}
        self.place = {}
        for horse in range(1, self.runners + 1):
            if horse in self.scratched:
                continue
            win = round(1.2 * (250.0 ** rng.random()) ** 1.0, 1)
            win = min(win, 300.0)
            low = max(1.0, round(win * rng.uniform(0.16, 0.3), 1))
            high = min(999.9, round(low * rng.uniform(1.2, 1.9), 1))
            self.win[horse], self.place[horse] = win, (low, high)
        self.bracket_odds = {}
        for a in range(1, 9):
            for b in range(a, 9):
                state = self.bracket_pair_state(a, b)
                if state == "odds":
                    self.bracket_odds[(a, b)] = round(2.0 * (450.0 ** rng.random()), 1)
                else:
                    self.bracket_odds[(a, b)] = state
        self.quinella_odds = {}
        for i in range(1, 18):
            for j in range(i + 1, 19):
                if j > self.runners:
                    self.quinella_odds[(i, j)] = None
                elif i in self.scratched or j in self.scratched:
                    self.quinella_odds[(i, j)] = "scratched"
                else:
                    value = 2.5 * (900.0 ** rng.random())
                    self.quinella_odds[(i, j)] = round(min(value, 9999.9), 1)

    def pick_scratched(self, rng):
        if self.course == "中山" and self.number == 6:
            return {17}
        if self.course == "阪神" and self.number == 3:
            return {5}  # one of eight: its bracket has no horse left
        count = rng.choice([0, 0, 0, 1, 1, 2])
        return set(rng.sample(range(1, self.runners + 1), count))

    def bracket_of_horse(self):
        """The usual bracket draw: one horse a bracket up to eight runners,
        beyond that the higher brackets take the extra horses."""
        n = self.runners
        if n <= 8:
            return {h: h for h in range(1, n + 1)}
        base, extra = divmod(n, 8)
        sizes = [base + (1 if b >= 8 - extra else 0) for b in range(8)]
        brackets, horse = {}, 1
        for bracket, size in enumerate(sizes, start=1):
            for _ in range(size):
                brackets[horse] = bracket
                horse += 1
        return brackets

    def bracket_pair_state(self, a, b):
        members = lambda k: [h for h, br in self.brackets.items() if br == k]
        live = lambda k: [h for h in members(k) if h not in self.scratched]
        if a == b:
            if len(members(a)) < 2:
                return None
            return "odds" if len(live(a)) >= 2 else "scratched"
        if not members(a) or not members(b):
            return None
        return "odds" if live(a) and live(b) else "scratched"


# --- The odds source file -------------------------------------------------

def odds_field(value, width):
    if value is None:
        return b" " * width
    if value == "scratched":
        return b" " * (width - 4) + SCRATCH
    return (("%" + str(width) + ".1f") % value).encode("ascii")


def header_line(race):
    line = bytearray(b" " * 78)
    put(line, 3, race.meeting.encode())
    put(line, 4, sj("回"))
    put(line, 6, sj(race.course))
    put(line, 10, race.day.encode())
    put(line, 11, sj("日目"))
    put(line, 16, ("%2d" % race.number).encode())
    put(line, 18, sj("Ｒ"))
    name = sj(race.name)
    assert len(name) <= 27
    put(line, 21, name)
    race_class = sj(race.race_class)
    assert len(race_class) <= 20
    if race.class_right_aligned:
        put(line, 49 + 20 - len(race_class), race_class)
    else:
        put(line, 49, race_class)
    time = b"%02d:%02d" % (race.hour, race.minute)
    put(line, 70, time + (CURRENT if race.current else b"    "))
    line = bytes(line)
    assert line.find(sj("Ｒ")) == 17
    return line


GRID = [
    [(1, 1), (2, 2), (3, 3), (4, 4)],
    [(1, 2), (2, 3), (3, 4), (4, 5)],
    [(1, 3), (2, 4), (3, 5), (4, 6)],
    [(1, 4), (2, 5), (3, 6), (4, 7)],
    [(1, 5), (2, 6), (3, 7), (4, 8)],
    [(1, 6), (2, 7), (3, 8), None],
    [(1, 7), (2, 8), None, (5, 5)],
    [(1, 8), None, (6, 6), (5, 6)],
    [None, (7, 7), (6, 7), (5, 7)],
    [(8, 8), (7, 8), (6, 8), (5, 8)],
]
GRID_AT = [3, 11, 19, 27]


def marker_line():
    line = bytearray(b" " * 78)
    for column, at in enumerate(GRID_AT, start=1):
        put(line, at, b"-" + sj(zen(column)) + b"-")
    put(line, 35, sj("馬番 単勝  複勝"))
    put(line, 57, sj("馬番 単勝  複勝"))
    return bytes(line)


def block_lines(race):
    lines = []
    for row in range(1, 11):
        line = bytearray(b" " * 78)
        for column, pair in enumerate(GRID[row - 1]):
            if pair is None:
                put(line, GRID_AT[column], b" ----")
            else:
                put(line, GRID_AT[column], odds_field(race.bracket_odds[pair], 5))
        if row <= 9:
            for horse, number_at, win_at, low_at, high_at in (
                    (row, 36, 38, 44, 51), (row + 9, 58, 61, 67, 74)):
                if horse > race.runners:
                    continue
                put(line, number_at, b"%2d" % horse)
                if horse in race.scratched:
                    for at in (win_at, low_at, high_at):
                        put(line, at, odds_field("scratched", 5))
                else:
                    low, high = race.place[horse]
                    put(line, win_at, odds_field(race.win[horse], 5))
                    put(line, low_at, odds_field(low, 5))
                    put(line, high_at - 2, sj("～"))
                    put(line, high_at, odds_field(high, 5))
        lines.append(bytes(line).rstrip(b" "))
    return lines


# Which pair each cell of the quinella rows holds; columns at bytes 4, 14,
# ..., 74. Column k lists horse k with each higher one, then, after two
# rows, horse 17 - k from row 21 - k; row 24 holds 17-18.
def quinella_rows():
    rows = {row: [None] * 8 for row in range(1, 25)}
    for k in range(1, 9):
        for j in range(k + 1, 19):
            rows[j - k][k - 1] = (k, j)
        second = 17 - k
        for j in range(second + 1, 19):
            rows[21 - k + (j - second - 1)][k - 1] = (second, j)
    rows[24][0] = (17, 18)
    return rows


QUINELLA_ROWS = quinella_rows()
QUINELLA_AT = [4 + 10 * k for k in range(8)]


def quinella_lines(race):
    opener = bytearray(b" " * 78)
    for k, at in enumerate(QUINELLA_AT, start=1):
        put(opener, at, b"  " + sj(zen(k) + "番"))
    lines = [bytes(opener).rstrip(b" ")]
    # Small fields print only the rows that hold their pairs.
    last_row = 24
    if race.runners <= 10:
        last_row = max(row for row, cells in QUINELLA_ROWS.items()
                       if any(c and c[1] <= race.runners for c in cells))
    for row in range(1, last_row + 1):
        line = bytearray(b" " * 78)
        for column, pair in enumerate(QUINELLA_ROWS[row]):
            if pair is not None:
                put(line, QUINELLA_AT[column], odds_field(race.quinella_odds[pair], 6))
        # The caption of a column's second list, in the row before it.
        for k in range(1, 9):
            second = 17 - k
            if row == 20 - k and second < race.runners:
                caption = sj(zen(second) + "番")
                put(line, QUINELLA_AT[k - 1] + 6 - len(caption), caption)
        if row == 23 and race.runners == 18:
            put(line, QUINELLA_AT[0], sj("１７番"))
        lines.append(bytes(line).rstrip(b" "))
    lines.append(b"=" * 78)
    return lines


def source_file(races):
    lines = [b"TORVIK odds  2024/12/24", sj("  ２０２４年１２月２４日（火）  オッズ一覧"), b""]
    course = None
    for race in races:
        if race.course != course:
            course = race.course
            lines += [b"-" * 78, sj("  【%s】" % course), b"-" * 78]
        lines.append(header_line(race))
        lines.append(sj("  枠連・単勝・複勝"))
        lines.append(marker_line())
        lines += block_lines(race)
        lines += quinella_lines(race)
        lines.append(b"")
    lines.append(sj("  以上"))
    return b"".join(line + b"\r\n" for line in lines) + b"\x1a"


# --- The target files -----------------------------------------------------

def number_field(picture, value):
    """A number by a picture, always exactly its width; rounded half up on the
    exact single-precision value; a value too wide becomes a whole number, or
    all nines."""
    width = len(picture)
    before = picture.find(".") if "." in picture else width
    decimals = width - before - 1 if "." in picture else 0
    exact = decimal.Decimal(f32(value))
    negative = exact < 0
    magnitude = abs(exact)
    unit = decimal.Decimal(1).scaleb(-decimals)
    rounded = magnitude.quantize(unit, rounding=decimal.ROUND_HALF_UP)
    integer_digits = str(int(rounded)) if rounded >= 1 else ""
    needed = len(integer_digits) + (1 if negative else 0)
    if needed <= before:
        if not integer_digits and needed < before:
            integer_digits = "0"
        text = ("-" if negative else "") + integer_digits
        text = " " * (before - len(text)) + text
        if decimals:
            text += "." + ("%0*d" % (decimals, int(rounded.scaleb(decimals)) % 10 ** decimals))
        return text.encode("ascii")
    whole = ("-" if negative else "") + str(int(magnitude.quantize(1, decimal.ROUND_HALF_UP)))
    if len(whole) <= width:
        return whole.rjust(width).encode("ascii")
    return (("-" + "9" * (width - 1)) if negative else "9" * width).encode("ascii")


def text_field(width, data):
    if len(data) <= width:
        return data + b" " * (width - len(data))
    at = 0
    while at < width:
        if 0x81 <= data[at] <= 0x9F or 0xE0 <= data[at] <= 0xFC:
            if at == width - 1:
                return data[:at] + b" "
            at += 2
        else:
            at += 1
    return data[:width]


def target_header(race, header):
    today = TODAY.encode()
    race_name = header[20:47]
    race_class = header[48:68]
    if race_class[-2:] == sj("万"):
        race_class += sj("下")
    elif race_class[-2:] == sj("０"):
        race_class += sj("万下")
    odds_time = header[69:78]
    out = today[2:4] + today[5:7] + today[8:10] + b"TORVIKodds"
    out += header[5:9] + header[2:3] + header[9:10] + b"  "
    out += number_field("##", float(header[15:17].decode().strip() or 0))
    out += b"0" if CURRENT in odds_time else b"1"
    out += odds_time[0:2] + odds_time[3:5]
    out += text_field(28, race_name) + text_field(24, race_class)
    out += b" " * 21 + sj("＜資金配分計算用オッズ＞")
    assert len(out) == 128
    return out


def runner_count(lines):
    """The number of the right-hand horse on the last row that has one, or
    for nine or fewer the left-hand one."""
    count = 0
    for line in lines[:9]:
        right = line[57:59].strip()
        left = line[35:37].strip()
        if right and int(right) > 0:
            count = int(right)
        elif count < 10 and left and int(left) > 0:
            count = int(left)
    return count


def odds_out(value, width):
    if isinstance(value, float):
        return number_field("###.#" if width == 5 else "####.#", value)
    if value == "scratched":
        return b" " * (width - 4) + SCRATCH
    return b" " * width


def bracket_win_place_file(race, header, lines):
    count = runner_count(lines)
    out = target_header(race, header) + b" " * 26 + number_field("##", count)
    for a in range(1, 9):
        for b in range(a, 9):
            out += odds_out(race.bracket_odds[(a, b)], 5)
    for horse in range(1, 19):
        if horse in race.win:
            low, high = race.place[horse]
            out += number_field("##", horse) + b"".join(
                number_field("###.#", v) for v in (race.win[horse], low, high))
        elif horse in race.scratched:
            out += number_field("##", horse) + (b" " + SCRATCH) * 3
        else:
            out += b" " * 17
    out += b" " * 69
    assert len(out) == 711
    return out, count


def quinella_file(race, header, count):
    out = target_header(race, header) + b" " * 13 + number_field("##", count)
    for i in range(1, 18):
        for j in range(i + 1, 19):
            out += odds_out(race.quinella_odds[(i, j)], 6)
    out += b" "
    assert len(out) == 1062
    return out


def file_stem(race):
    return "%s%s%02d.jra" % (COURSE_CODES[race.course], race.day, race.number)


def main():
    rng = random.Random(20241224)
    races = [Race(rng, course, meeting, day, number)
             for course, meeting, day in COURSES for number in range(1, 13)]
    assert {r.runners for r in races} >= {8, 10, 12, 14, 16, 17, 18}
    SOURCE_PATH.write_bytes(source_file(races))

    GOLDEN_DIR.mkdir(parents=True, exist_ok=True)
    for old in GOLDEN_DIR.glob("*.jra"):
        old.unlink()
    for race in races:
        header = header_line(race)
        zo, count = bracket_win_place_file(race, header, block_lines(race))
        assert count == race.runners
        (GOLDEN_DIR / ("zo-" + file_stem(race))).write_bytes(zo)
        (GOLDEN_DIR / ("uo-" + file_stem(race))).write_bytes(quinella_file(race, header, count))
    print("wrote %s and %d target files" % (SOURCE_PATH.relative_to(ROOT), 2 * len(races)))


if __name__ == "__main__":
    main()
