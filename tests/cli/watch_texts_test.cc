// What `watch` prints, in English (no catalogue is bound in the unit tests)
// under a UTF-8 locale: the version line, the odds times, the moves and an
// --exec command's end.
#include "cli/watch_texts.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cli/text_output.h"
#include "support/utf8_locale.h"

namespace torvik2pat {
namespace {

class WatchTextsTest : public Utf8LocaleTest {};

// An odds time field as cut: "10:30" and "現在" for odds of the moment.
std::string Now(const std::string& clock) { return clock + "\x8C\xBB\x8D\xDD"; }

// Times come out sorted and without repeats, and "final" goes last wherever it was given. A range
// runs from the earliest to the latest time, not from the first to the last given: 15:00 ends its
// range although 12:05 is the last in the list.
TEST_F(WatchTextsTest, OddsTimes) {
  struct Case {
    std::vector<std::string> odds_times;
    const char* text;
  } cases[] = {
      {{Now("10:30"), Now("10:30")}, "at 10:30"},
      {{Now("10:35"), Now("10:30"), Now("10:35")}, "at 10:30, 10:35"},
      {{"16:20    ", "         "}, "final"},
      {{"16:20    ", Now("16:25")}, "at 16:25, final"},
      {{Now("09:10"), Now("15:00"), Now("11:30"), Now("12:05")}, "at 09:10-15:00"},
      // Three times are longer than the range.
      {{Now("09:10"), Now("14:55"), Now("12:00"), "15:35    "}, "at 09:10-14:55, final"},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(OddsTimesText(c.odds_times), c.text) << c.text;
}

// "中山", "阪神" and "有馬記念".
const std::string kNakayama = "\x92\x86\x8E\x52";
// These names are Shift-JIS, as target files hold them, while the expected lines are UTF-8, so the
// tests cover the conversion too.
const std::string kHanshin = "\x8D\xE3\x90\x5F";
const std::string kArima = "\x97\x4C\x94\x6E\x8B\x4C\x94\x4F";

// Labels take only the room left over. With nif1224.jra both labels would make 83 columns, kanji
// counting two each, so the second becomes "+1"; with nif.jra, four shorter, both fit in 79. The
// row with one race names none, though there is room.
TEST_F(WatchTextsTest, VersionLineNamesTheRacesWrittenAsFarAsTheyFit) {
  std::vector<std::string> many;
  // Twelve labels, so that naming the first leaves "+11".
  for (int race = 1; race <= 12; ++race) many.push_back(kNakayama + std::to_string(race) + "R");
  struct Case {
    std::string source;
    int races, written, unchanged;
    std::string odds_times;
    std::vector<std::string> labels;
    const char* line;
  } cases[] = {
      {"in/nif1224.jra",
       24,
       30,
       18,
       "at 09:10-15:35, final",
       {},
       "10:31:02 in/nif1224.jra: 24 races, 30 written, 18 unchanged, at 09:10-15:35, final"},
      {"nif1224.jra",
       1,
       1,
       1,
       "final",
       {kNakayama + "11R"},
       "10:31:02 nif1224.jra: 1 race, 1 written, 1 unchanged, final"},
      {"nif1224.jra",
       36,
       4,
       68,
       "at 10:30",
       {kNakayama + "11R", kHanshin + "12R"},
       "10:31:02 nif1224.jra: 36 races, 4 written, 68 unchanged, at 10:30 [中山11R +1]"},
      {"nif.jra",
       36,
       4,
       68,
       "at 10:30",
       {kNakayama + "11R", kHanshin + "12R"},
       "10:31:02 nif.jra: 36 races, 4 written, 68 unchanged, at 10:30 [中山11R 阪神12R]"},
      {"nif1224.jra", 36, 24, 48, "at 10:30", many,
       "10:31:02 nif1224.jra: 36 races, 24 written, 48 unchanged, at 10:30 [中山1R +11]"},
      {"nif1224.jra", 36, 24, 48, "at 09:10-15:35, final", many,
       "10:31:02 nif1224.jra: 36 races, 24 written, 48 unchanged, at 09:10-15:35, final"},
      {"a/much/longer/folder/nif1224.jra", 36, 24, 48, "at 09:10-15:35, final", many,
       "10:31:02 a/much/longer/folder/nif1224.jra: 36 races, 24 written, 48 unchanged, "
       "at 09:10-15:35, final"},
  };
  // The limit grows by what the source is longer than the 11 characters of "nif1224.jra": a path
  // of 32 may add 21 columns. A shorter name does not lower it.
  for (const Case& c : cases) {
    const std::string line = VersionLineText("10:31:02", c.source, c.races, c.written, c.unchanged,
                                             c.odds_times, c.labels);
    EXPECT_EQ(line, c.line);
    // The folder's name may make it wider; nothing else does.
    EXPECT_LE(Columns(line), kWatchLineColumns + std::max<size_t>(c.source.size(), 11) - 11)
        << line;
  }
}

// The count of missing races ranks above the odds times. The first line keeps both in 77 columns;
// the second would need 91, so it drops the times and ends at 68. Calls without the last argument,
// as in the test above, print no such part.
TEST_F(WatchTextsTest, RacesMissingFromTheVersionBefore) {
  EXPECT_EQ(VersionLineText("10:31:02", "nif1224.jra", 20, 0, 40, "at 10:30", {}, 16),
            "10:31:02 nif1224.jra: 20 races, 0 written, 40 unchanged, at 10:30, 16 missing");
  // Too long with the odds times: they go.
  EXPECT_EQ(VersionLineText("10:31:02", "nif1224.jra", 20, 20, 20, "at 09:10-15:35, final", {}, 16),
            "10:31:02 nif1224.jra: 20 races, 20 written, 20 unchanged, 16 missing");
  EXPECT_EQ(MissingRacesLine("nif1224.jra", 16),
            "torvik2pat: nif1224.jra: warning: 16 races missing; their files kept");
  // An escape byte in a path is printed as visible text here too, and the count of one takes the
  // singular.
  EXPECT_EQ(MissingRacesLine("in/\x1B.jra", 1),
            "torvik2pat: in/\\x1B.jra: warning: 1 race missing; their files kept");
}

// An overload beside the odds time helper of the same name. The race is fixed as 06811, which a
// line shows in place of an empty label.
HorseWinOdds Now(const std::string& label, const std::string& name, int horse,
                 const std::string& odds, bool scratched = false) {
  return {"06811", name, horse, odds, scratched, label};
}

TEST_F(WatchTextsTest, MoveLines) {
  const std::string label = kNakayama + "11R";
  // The first odds, the last ones and the present ones appear in that order, with the changes
  // given ready-made and not worked out by MoveLineText: 6.3 against 48.0 is -87%, against 8.0 it
  // is -21%. The name would bring this line to 81 columns with both arrows drawn wide, so it is
  // left out.
  OddsMove plunge{Now(label, kArima, 7, "6.3"), "48.0", "8.0", false, -87, -21};
  // Without first odds there is a "-" in their place and no change since first, which leaves room
  // for the name.
  OddsMove no_first{Now(label, kArima, 7, "5.0"), "", "10.0", false, std::nullopt, -50};
  OddsMove scratched{Now(label, kArima, 3, "", true), "9.0", "8.2", true, {}, {}};
  OddsMove from_blank{Now(label, kArima, 3, "", true), "", "", true, {}, {}};
  OddsMove long_name{Now(label, std::string(26, 'N'), 7, "6.3"), "48.0", "8.0", false, -87, -21};
  // Large numbers in each place, to test the width. A change too small for a whole percent shows
  // as 0% without a sign.
  OddsMove widest{Now(label, kArima, 18, "999.9"), "1.0", "999.8", false, 99890, 0};
  OddsMove no_label{Now("", "", 7, "6.3"), "48.0", "8.0", false, -87, -21};
  // Shown escaped, four columns a byte: measured so.
  OddsMove control_name{
      Now(label, std::string(12, '\x1B'), 7, "5.0"), "", "10.0", false, std::nullopt, -50};
  // The rows refer to the moves above instead of copying them, so those must stay alive until the
  // loop ends.
  struct Case {
    const OddsMove& move;
    const char* line;
  } cases[] = {
      // No room for the name after it.
      {plunge, "  中山11R #7  48.0 → 8.0 → 6.3  -87% (since first)  -21% (since last)"},
      {no_first, "  中山11R #7  - → 10.0 → 5.0  -50% (since last)  有馬記念"},
      {scratched, "  中山11R #3  9.0 → 8.2 → scratched  有馬記念"},
      {from_blank, "  中山11R #3  - → - → scratched  有馬記念"},
      {long_name, "  中山11R #7  48.0 → 8.0 → 6.3  -87% (since first)  -21% (since last)"},
      {widest, "  中山11R #18  1.0 → 999.8 → 999.9  +99890% (since first)  0% (since last)"},
      {no_label, "  06811 #7  48.0 → 8.0 → 6.3  -87% (since first)  -21% (since last)"},
      {control_name, "  中山11R #7  - → 10.0 → 5.0  -50% (since last)"},
  };
  for (const Case& c : cases) {
    const std::string line = MoveLineText(c.move);
    EXPECT_EQ(line, c.line);
    // Each line has two arrows, and some terminals draw one in two columns, hence the 2 added to
    // the measured width.
    EXPECT_LE(Columns(line) + 2, kWatchLineColumns) << line;  // arrows drawn wide
  }

  // Ten moves are printed and the rest only counted, so 12 moves give 11 lines. With no moves
  // there is no line at all, not even a count.
  std::vector<OddsMove> moves(12, plunge);
  const std::vector<std::string> lines = MoveLines(moves);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[9], MoveLineText(plunge));
  EXPECT_EQ(lines[10], "  ... 2 more");
  EXPECT_EQ(MoveLines({plunge}).size(), 1u);
  EXPECT_TRUE(MoveLines({}).empty());
}

// The blanks that pad the race's name are dropped. Odds are written as numbers without quotes and
// keep their own spelling, as 1.2E+05 does, while empty odds become null because an empty value
// would not be valid JSON.
TEST_F(WatchTextsTest, MovesAsJsonLines) {
  const std::string label = kNakayama + "11R";
  const std::vector<OddsMove> moves = {
      {Now(label, kArima + "  ", 7, "6.3"), "48.0", "8.0", false, -87, -21},
      {Now(label, kArima, 3, "", true), "", "1.2E+05", true, {}, {}},
  };
  EXPECT_EQ(MovesJsonLines(moves),
            "{\"race\": \"06811\", \"label\": \"中山11R\", \"name\": \"有馬記念\", \"horse\": 7, "
            "\"odds\": 6.3, \"last\": 8.0, \"first\": 48.0, \"scratched\": false}\n"
            "{\"race\": \"06811\", \"label\": \"中山11R\", \"name\": \"有馬記念\", \"horse\": 3, "
            "\"odds\": null, \"last\": 1.2E+05, \"first\": null, \"scratched\": true}\n");
  // No moves give no text, not an empty line, so a reader that goes line by line meets nothing it
  // cannot parse.
  EXPECT_EQ(MovesJsonLines({}), "");
}

// Each call sets one field and leaves the others at their defaults, which must therefore mean that
// nothing of that kind happened.
TEST_F(WatchTextsTest, ACommandsEnd) {
  EXPECT_EQ(CommandEndText({.exit_status = 3}), "exit status 3");
  EXPECT_EQ(CommandEndText({.signal_number = SIGKILL}), "killed by signal 9");
  // Compared with strerror itself, as the wording of the error belongs to the C library and can
  // differ between systems.
  EXPECT_EQ(CommandEndText({.start_error = EAGAIN}), std::strerror(EAGAIN));
}

}  // namespace
}  // namespace torvik2pat
