// The command line's texts in English (no catalogue is bound in the unit
// tests): the places filled, errors, races, warnings, summaries and usage
// errors. The Japanese ones are checked on the real program (tests/e2e/).
#include "cli/command_texts.h"

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <clocale>
#include <string>
#include <vector>

#include "cli/convert_command.h"
#include "cli/history_command.h"
#include "cli/translate.h"
#include "cli/usage.h"
#include "support/source_lines.h"
#include "support/utf8_locale.h"

namespace torvik2pat {
namespace {

TEST(FillInTest, PlacesTakeTheValues) {
  // There are two values, so a place for a third is filled with nothing: "%s %s %s" gives "a b "
  // with its last space kept. What is not a place, such as "%d", "%0$s" or a "%" at the end, stays
  // as written.
  struct Case {
    const char* pattern;
    const char* filled;  // with the values "a" and "b"
  } cases[] = {
      {"%s and %s", "a and b"},
      {"%2$s before %1$s", "b before a"},
      {"%1$s, %1$s", "a, a"},
      {"100%% of %s", "100% of a"},
      {"%s %s %s", "a b "},
      {"%3$s.", "."},
      {"%d %0$s %x %", "%d %0$s %x %"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FillIn(c.pattern, {"a", "b"}), c.filled) << c.pattern;
  }
}

// Texts from the source come converted to the locale's encoding: UTF-8.
class CommandTextsTest : public Utf8LocaleTest {};

// "中山"
constexpr const char* kNakayamaSjis = "\x92\x86\x8E\x52";
constexpr const char* kNakayamaUtf8 = "\xE4\xB8\xAD\xE5\xB1\xB1";

// The number is a float because a race number may have a fraction; 11 must still print as "11" and
// 11.5 as "11.5".
RaceHeader Nakayama(float race_number) {
  RaceHeader race;
  race.meeting = "5";
  race.course = kNakayamaSjis;
  race.day = "8";
  race.race_number = race_number;
  return race;
}

Warning WarningOf(WarningKind kind, const RaceHeader& race) {
  Warning warning;
  warning.kind = kind;
  warning.race = race;
  return warning;
}

TEST_F(CommandTextsTest, Races) {
  EXPECT_EQ(RaceText(Nakayama(11)), std::string(kNakayamaUtf8) + " meeting 5 day 8 race 11");
  EXPECT_EQ(RaceText(Nakayama(11.5)), std::string(kNakayamaUtf8) + " meeting 5 day 8 race 11.5");
  EXPECT_EQ(RaceText(RaceHeader{}), "(no race header)");
}

TEST_F(CommandTextsTest, Warnings) {
  // Ends in "race " so that each expected text adds its own number.
  const std::string nakayama = std::string(kNakayamaUtf8) + " meeting 5 day 8 race ";
  Warning overran = WarningOf(WarningKind::kQuinellaOverran, Nakayama(11));
  // Each entry is a line number and the race that began there; one without a race is told as "a
  // block".
  overran.overrun = {{21, Nakayama(12)}, {22, std::nullopt}};
  RaceHeader kochi = Nakayama(3);
  kochi.course = "\x8D\x82\x92\x6D  ";  // "高知  "
  const Warning no_code = WarningOf(WarningKind::kNoCourseCode, kochi);
  const Warning before = WarningOf(WarningKind::kBlockBeforeRace, RaceHeader{});
  Warning too_wide = WarningOf(WarningKind::kValueTooWide, Nakayama(11));
  too_wide.target = "zo-06811.jra";
  too_wide.value = 123456.5f;
  too_wide.written = "9999.9";
  Warning twice = WarningOf(WarningKind::kNameWrittenTwice, Nakayama(11));
  twice.target = "uo-06811.jra";
  struct Case {
    // A reference, so the warnings above must outlive the table.
    const Warning& warning;
    std::string text;
  } cases[] = {
      {overran, "warning: the quinella block of " + nakayama +
                    "11 has no \"===\" of its own and ran over " + nakayama +
                    "12 (line 21), a block (line 22); they get no files"},
      // The course as the source has it, and trimmed in the race.
      {no_code,
       "warning: the course \"\xE9\xAB\x98\xE7\x9F\xA5  \" of \xE9\xAB\x98\xE7\x9F\xA5 meeting 5 "
       "day 8 "
       "race 3 has no course code; its files are named without one"},
      {before, "warning: a block before any race header line"},
      {too_wide,
       "warning: zo-06811.jra: the value 123456.5 is too wide for its field and is written as "
       "\"9999.9\""},
      {twice, "warning: uo-06811.jra was already written in this run; the later file replaces it"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WarningLineText(c.warning), c.text);
  }
}

TEST_F(CommandTextsTest, ErrorsAndSummaries) {
  EXPECT_EQ(NumberedErrorText(61), "error 61: disk full");
  // 99 has no meaning of its own and falls back to the plain word "error".
  EXPECT_EQ(NumberedErrorText(99), "error 99: error");
  EXPECT_EQ(ErrorMeaningText(0), "no race in this file");
  // Each count picks its own singular or plural, and 0 takes the plural. The last two arguments
  // add the final odds, with their time in front when one is given.
  EXPECT_EQ(SummaryText(1, 1, 1), "1 race, 1 file, 1 warning");
  EXPECT_EQ(SummaryText(36, 72, 0), "36 races, 72 files, 0 warnings");
  EXPECT_EQ(SummaryText(36, 72, 0, true, "15:35"),
            "36 races, 72 files, 15:35 final odds, 0 warnings");
  EXPECT_EQ(SummaryText(1, 2, 0, true), "1 race, 2 files, final odds, 0 warnings");
}

// The message of the usage error that `arguments` (after the program's
// name) make; empty when they parse.
std::string UsageError(std::vector<const char*> arguments) {
  // Both commands are added to one app, as the cases use either. The option structs are handed
  // over by pointer and filled during the parse, so they have to live until it is done.
  CLI::App app("", "torvik2pat");
  ConvertOptions options;
  AddConvertCommand(app, &options);
  HistoryOptions history_options;
  AddHistoryCommand(app, &history_options);
  TranslateHelp(app);
  // The parser takes the first argument for the program's name and skips it, so without this the
  // command itself would be lost.
  arguments.insert(arguments.begin(), "torvik2pat");
  try {
    app.parse(static_cast<int>(arguments.size()), arguments.data());
  } catch (const CLI::ParseError& error) {
    return UsageErrorText(error, app);
  }
  return "";
}

TEST(UsageErrorTest, OwnWordsForEachKind) {
  // Where two things are wrong the expected message names one: an unknown option goes before the
  // missing SOURCE, and of "--x" and "--y" the first is told. Options are named in their long
  // form, "--output" for "-o". A control character in an argument is shown escaped, so that it
  // cannot act on the terminal. February 30 is refused, while February 29 of the leap year 2024
  // parses and leaves the message empty.
  struct Case {
    std::vector<const char*> arguments;
    const char* message;
  } cases[] = {
      {{"convert", "--frobnicate", "a.jra"}, "unknown option: --frobnicate"},
      {{"convert", "a.jra", "--x", "--y"}, "unknown option: --x"},
      {{"stray", "words"}, "unexpected argument: stray"},
      {{"two words"}, "unexpected argument: two words"},
      {{"convert"}, "SOURCE is required"},
      {{"convert", "--frobnicate"}, "unknown option: --frobnicate"},
      {{"convert", "-o", "out", "-x"}, "unknown option: -x"},
      {{"convert", "--\x1B[2J", "a.jra"}, "unknown option: --\\x1B[2J"},
      {{"convert", "a.jra", "-o"}, "--output needs a value"},
      {{"convert", "--date", "2024-02-30", "a.jra"},
       "--date: not a real date in the form YYYY-MM-DD: 2024-02-30"},
      {{"convert", "--quiet=abc", "a.jra"}, "--quiet does not take the value abc"},
      {{"history", "--wide", "day.sqlite"}, "--wide needs --csv"},
      {{"history", "--days", "--csv", "day.sqlite"}, "--days may not be given with --csv"},
      {{"history", "--days", "--race", "06801", "day.sqlite"},
       "--race may not be given with --days"},
      {{"convert", "-o", "out", "--date", "2024-02-29", "a.jra"}, ""},
  };
  for (const Case& c : cases) {
    // PrintToString shows the whole argument list of a failing case, as several cases share the
    // same message.
    EXPECT_EQ(UsageError(c.arguments), c.message) << testing::PrintToString(c.arguments);
  }
}

}  // namespace
}  // namespace torvik2pat
