// The terminal run's texts of rows 19 and 20, each checked against its
// bytes written out here: a change of one byte in any of them fails.
#include "run/run_texts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "convert/convert.h"
#include "support/race_source.h"

namespace torvik2pat {
namespace {

using testing::ElementsAre;

// The expected meanings are Shift_JIS bytes spelled as escapes, with the readable Japanese in the
// comment above each, so the comparison does not depend on the encoding this source is saved or
// compiled in. When a text changes, both the comment and the bytes have to change.
TEST(ErrorMeaningTest, EveryNumberWithAMeaningOfItsOwn) {
  struct {
    int error_number;
    // A view is enough here because it points at a string literal, which lives as long as the
    // program.
    std::string_view meaning;
  } cases[] = {
      // 不正な関数呼び出しです
      {kIllegalFunctionCall,
       "\x95\x73\x90\xB3\x82\xC8\x8A\xD6\x90\x94\x8C\xC4\x82\xD1\x8F\x6F\x82\xB5\x82\xC5"
       "\x82\xB7"},
      // 数値が大きすぎます
      {kOverflow, "\x90\x94\x92\x6C\x82\xAA\x91\xE5\x82\xAB\x82\xB7\x82\xAC\x82\xDC\x82\xB7"},
      // メモリが足りません
      {kOutOfMemory, "\x83\x81\x83\x82\x83\x8A\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1"},
      // ファイルが見つかりません
      {kFileNotFound,
       "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC"
       "\x82\xB9\x82\xF1"},
      // ファイルは既に開いています
      {kFileAlreadyOpen,
       "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCD\x8A\xF9\x82\xC9\x8A\x4A\x82\xA2\x82\xC4"
       "\x82\xA2\x82\xDC\x82\xB7"},
      // 入出力エラーです
      {kDeviceIoError, "\x93\xFC\x8F\x6F\x97\xCD\x83\x47\x83\x89\x81\x5B\x82\xC5\x82\xB7"},
      // ディスクがいっぱいです
      {kDiskFull,
       "\x83\x66\x83\x42\x83\x58\x83\x4E\x82\xAA\x82\xA2\x82\xC1\x82\xCF\x82\xA2\x82\xC5"
       "\x82\xB7"},
      // ブロックが途中で切れています
      {kInputPastEnd,
       "\x83\x75\x83\x8D\x83\x62\x83\x4E\x82\xAA\x93\x72\x92\x86\x82\xC5\x90\xD8\x82\xEA"
       "\x82\xC4\x82\xA2\x82\xDC\x82\xB7"},
      // ファイル名が正しくありません
      {kBadFileName,
       "\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC\x82\xAA\x90\xB3\x82\xB5\x82\xAD\x82\xA0"
       "\x82\xE8\x82\xDC\x82\xB9\x82\xF1"},
      // アクセスが許可されていません
      {kPermissionDenied,
       "\x83\x41\x83\x4E\x83\x5A\x83\x58\x82\xAA\x8B\x96\x89\xC2\x82\xB3\x82\xEA\x82\xC4"
       "\x82\xA2\x82\xDC\x82\xB9\x82\xF1"},
      // パスまたはファイルにアクセスできません
      {kPathFileAccessError,
       "\x83\x70\x83\x58\x82\xDC\x82\xBD\x82\xCD\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xC9"
       "\x83\x41\x83\x4E\x83\x5A\x83\x58\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1"},
      // パスが見つかりません
      {kPathNotFound,
       "\x83\x70\x83\x58\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1"},
      // このファイルにはレースが有りません
      {kNoRace,
       "\x82\xB1\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xC9\x82\xCD\x83\x8C\x81\x5B"
       "\x83\x58\x82\xAA\x97\x4C\x82\xE8\x82\xDC\x82\xB9\x82\xF1"},
  };
  // The error number is streamed into the failure message because the Shift_JIS bytes of the two
  // texts are hard to read there, and the loop would not otherwise say which case failed.
  for (const auto& c : cases) EXPECT_EQ(ErrorMeaning(c.error_number), c.meaning) << c.error_number;
  // A number without a meaning of its own: エラーです
  for (int number : {1, 4, 52, 99, -1}) {
    // Unlisted numbers share one general text, and -1 is among them, so a negative number must get
    // an answer as well.
    EXPECT_EQ(ErrorMeaning(number), "\x83\x47\x83\x89\x81\x5B\x82\xC5\x82\xB7") << number;
  }
}

// The literals are split before a digit on purpose: a hex escape takes in every hex digit that
// follows, so "\x90" and "3" in one literal would be read as the single escape \x903, which does
// not fit a char. The compiler joins the pieces only after the escapes are read.
TEST(RunTextsTest, WarningCounts) {
  // 警告3件
  EXPECT_EQ(WarningCount(3),
            "\x8C\x78\x8D\x90"
            "3\x8C\x8F");
  // 警告12件
  EXPECT_EQ(WarningCount(12),
            "\x8C\x78\x8D\x90"
            "12\x8C\x8F");
}

// Fills the four header fields that the label tests need and leaves the rest as RaceHeader sets
// them. The strings are taken by value and moved in, so callers can pass literals or temporaries.
RaceHeader Race(std::string course, std::string meeting, std::string day, float number) {
  RaceHeader race;
  race.course = std::move(course);
  race.meeting = std::move(meeting);
  race.day = std::move(day);
  // The number is a float so that a race such as 11.5 can be given. Its label keeps the fraction
  // as "11.5R", while 11 gives "11R" with no decimal point.
  race.race_number = number;
  return race;
}

// 中山, 大井
constexpr std::string_view kNakayamaBytes = "\x92\x86\x8E\x52";
// Callers wrap these views in std::string(...) because a string_view does not convert to
// std::string implicitly, and Race takes strings.
constexpr std::string_view kOiBytes = "\x91\xE5\x88\xE4";

// The label joins course, meeting, day and race number, with fixed characters after the last
// three. A blank day loses its space but the characters after it stay, so " " gives 回日目 with
// nothing between. A header with nothing set gives a text in parentheses instead of a label made
// of empty parts.
TEST(RunTextsTest, RaceLabels) {
  struct {
    RaceHeader race;
    std::string label;
  } cases[] = {
      // 中山5回8日目11R
      {Race(std::string(kNakayamaBytes), "5", "8", 11),
       "\x92\x86\x8E\x52"
       "5\x89\xF1"
       "8\x93\xFA\x96\xDA"
       "11R"},
      // 中山5回8日目11.5R
      {Race(std::string(kNakayamaBytes), "5", "8", 11.5),
       "\x92\x86\x8E\x52"
       "5\x89\xF1"
       "8\x93\xFA\x96\xDA"
       "11.5R"},
      // Blanks of the fields go: 大井5回日目1R
      {Race(std::string(kOiBytes), "5", " ", 1),
       "\x91\xE5\x88\xE4"
       "5\x89\xF1\x93\xFA\x96\xDA"
       "1R"},
      // (レース見出しなし)
      {RaceHeader{}, "(\x83\x8C\x81\x5B\x83\x58\x8C\xA9\x8F\x6F\x82\xB5\x82\xC8\x82\xB5)"},
  };
  for (const auto& c : cases) EXPECT_EQ(RaceLabel(c.race), c.label);
}

// These cases fix what comes before the message. A warning with a race starts with its label and
// ": ", one with a target starts with that file name and ": ", and before_race, which has neither,
// is the message alone, without the text that RaceLabel gives for an empty header.
TEST(RunTextsTest, WarningsInWords) {
  Warning no_code;
  no_code.kind = WarningKind::kNoCourseCode;
  no_code.race = Race(std::string(kOiBytes), "5", "8", 1);
  Warning before_race;
  before_race.kind = WarningKind::kBlockBeforeRace;
  Warning too_wide;
  too_wide.kind = WarningKind::kValueTooWide;
  too_wide.target = "zo-06811.jra";
  too_wide.value = 12345;
  too_wide.written = "12345";
  // The stop in the middle of this text is the half-width one, the single byte \xA1, not a
  // two-byte character.
  Warning twice;
  twice.kind = WarningKind::kNameWrittenTwice;
  twice.target = "uo-06811.jra";
  struct {
    Warning warning;
    std::string text;
  } cases[] = {
      // 大井5回8日目1R: 競馬場コードなし
      {no_code,
       "\x91\xE5\x88\xE4"
       "5\x89\xF1"
       "8\x93\xFA\x96\xDA"
       "1R: \x8B\xA3\x94\x6E\x8F\xEA\x83\x52\x81\x5B\x83\x68\x82\xC8\x82\xB5"},
      // レース見出しより前にブロック
      {before_race,
       "\x83\x8C\x81\x5B\x83\x58\x8C\xA9\x8F\x6F\x82\xB5\x82\xE6\x82\xE8\x91\x4F\x82\xC9"
       "\x83\x75\x83\x8D\x83\x62\x83\x4E"},
      // zo-06811.jra: 値12345は欄に収まらず"12345"
      {too_wide,
       "zo-06811.jra: \x92\x6C"
       "12345\x82\xCD\x97\x93\x82\xC9\x8E\xFB\x82\xDC\x82\xE7\x82\xB8\"12345\""},
      // uo-06811.jra: 2度目の書き込み｡後のファイルで置き換え
      {twice,
       "uo-06811.jra: 2\x93\x78\x96\xDA\x82\xCC\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\xA1"
       "\x8C\xE3\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xC5\x92\x75\x82\xAB\x8A\xB7"
       "\x82\xA6"},
  };
  for (const auto& c : cases) EXPECT_EQ(WarningText(c.warning), c.text);
}

using race_source::Concat;
using race_source::CrLf;
using race_source::NakayamaRace;
using race_source::RaceLines;
using OverrunWordsTest = race_source::ConversionTest;

// Race 11's quinella block has no "===" and runs over race 12's header (line
// 21) and marker (line 22).
TEST_F(OverrunWordsTest, QuinellaOverranNamesTheLinesItRanOver) {
  // The 21 and 22 in the expected text count lines through the whole joined source, not within
  // race 12. Changing quinella_rows, or the number of lines RaceLines gives for race 11, shifts
  // both.
  Convert(CrLf(Concat({RaceLines(NakayamaRace("11"), {.quinella_rows = 7, .end_line = false}),
                       RaceLines(NakayamaRace("12"))})));
  // ASSERT rather than EXPECT, since the next statement reads warnings[0] and must not run on an
  // empty list. One warning covers both overrun lines.
  ASSERT_EQ(events_.warnings.size(), 1u);
  // Two labels appear: race 11's as the prefix, and race 12's inside the message with its line
  // number, followed by the block marker's. The closing parentheses say that there is no file.
  EXPECT_EQ(WarningText(events_.warnings[0]),
            // 中山5回8日目11R:
            // 馬連に"==="なし｡中山5回8日目12R(21行目)、ブロック(22行目)を読み越し(ファイルなし)
            "\x92\x86\x8E\x52"
            "5\x89\xF1"
            "8\x93\xFA\x96\xDA"
            "11R: \x94\x6E\x98\x41\x82\xC9\"===\"\x82\xC8\x82\xB5\xA1\x92\x86\x8E\x52"
            "5\x89\xF1"
            "8\x93\xFA\x96\xDA"
            "12R(21\x8D\x73\x96\xDA)\x81\x41\x83\x75\x83\x8D\x83\x62\x83\x4E(22\x8D\x73"
            "\x96\xDA)\x82\xF0\x93\xC7\x82\xDD\x89\x7A\x82\xB5(\x83\x74\x83\x40\x83\x43"
            "\x83\x8B\x82\xC8\x82\xB5)");
}

// The times come in no particular order and need not match the race count: 36 races are given with
// two times. Equal times shrink to one, while 09:25, 09:40 and 09:10 become the range 09:10 to
// 09:40. With no times the line ends after the file count, without a trailing space.
TEST(RunTextsTest, SummaryLines) {
  // 36レース 72ファイル 09:10現在
  EXPECT_EQ(SummaryLine(36, 72, {"09:10", "09:10"}),
            "36\x83\x8C\x81\x5B\x83\x58 72\x83\x74\x83\x40\x83\x43\x83\x8B 09:10\x8C\xBB"
            "\x8D\xDD");
  // The earliest and the latest: 2レース 3ファイル 09:10～09:40現在
  EXPECT_EQ(SummaryLine(2, 3, {"09:25", "09:40", "09:10"}),
            "2\x83\x8C\x81\x5B\x83\x58 3\x83\x74\x83\x40\x83\x43\x83\x8B 09:10\x81\x60"
            "09:40\x8C\xBB\x8D\xDD");
  // No race with an odds time: 0レース 0ファイル
  EXPECT_EQ(SummaryLine(0, 0, {}), "0\x83\x8C\x81\x5B\x83\x58 0\x83\x74\x83\x40\x83\x43\x83\x8B");
  // Every race's odds final: the latest time, 36レース 72ファイル 15:35 最終オッズ
  EXPECT_EQ(SummaryLine(36, 72, {"15:35", "09:10", "12:00"}, true),
            "36\x83\x8C\x81\x5B\x83\x58 72\x83\x74\x83\x40\x83\x43\x83\x8B 15:35 "
            "\x8D\xC5\x8F\x49\x83\x49\x83\x62\x83\x59");
  // Final odds without any time still get their closing words, with one space before them and no
  // gap where the time would be.
  EXPECT_EQ(SummaryLine(1, 2, {}, true),
            "1\x83\x8C\x81\x5B\x83\x58 2\x83\x74\x83\x40\x83\x43\x83\x8B "
            "\x8D\xC5\x8F\x49\x83\x49\x83\x62\x83\x59");
}

// A time counts when the field starts with two digits, a colon and two digits, and whatever
// follows is dropped. The other cases each break that form: no digits around the colon, one hour
// digit, a dash for the colon, a letter among the digits. They give an empty string, not an error.
TEST(RunTextsTest, OddsTimes) {
  struct {
    std::string odds_time;
    std::string time;
  } cases[] = {
      // 09:10現在
      {"09:10\x8C\xBB\x8D\xDD", "09:10"},
      {"13:05", "13:05"},
      {"", ""},
      {"  :      ", ""},
      {"9:10", ""},
      {"09-10", ""},
      {"0a:10", ""},
  };
  // A new header for each case keeps one case's odds_time from reaching the next.
  for (const auto& c : cases) {
    RaceHeader race;
    race.odds_time = c.odds_time;
    EXPECT_EQ(OddsTimeOf(race), c.time) << c.odds_time;
  }
}

// A row that would end inside a word goes back to the last break, and the space there is dropped:
// at width 9 "one two t" would fit, yet the row is "one two".
TEST(WrapRowsTest, RowsEndBetweenWords) {
  struct {
    std::string text;
    // Counted in bytes, so a two-byte character uses two. At width 7, 中山、 fills six and the
    // seventh would be half of 東, so the row ends at six.
    size_t width;
    // The most rows allowed, not a number to fill: empty text gives no rows at all. When text is
    // left over, the "..." counts within the width, so at width 8 "three" and three dots fill the
    // last row exactly, and at width 6 "ghijkl" is cut to "ghi" to make room.
    size_t rows;
    std::vector<std::string> wrapped;
  } cases[] = {
      {"", 10, 2, {}},
      {"one two", 7, 2, {"one two"}},
      {"one two three", 8, 2, {"one two", "three"}},
      {"one two three", 9, 2, {"one two", "three"}},
      // A line number stays with its word.
      {"race(21) block(22)", 12, 2, {"race(21)", "block(22)"}},
      // A word longer than the row is cut where the row ends.
      {"abcdefghij", 6, 2, {"abcdef", "ghij"}},
      // Too long for the rows: "..." where the last row may end.
      {"one two three four", 8, 2, {"one two", "three..."}},
      {"abcdefghijklmnop", 6, 2, {"abcdef", "ghi..."}},
      // After "、" and "｡"; never inside a two-byte character.
      // 中山、東京 → 中山、 / 東京
      {"\x92\x86\x8E\x52\x81\x41\x93\x8C\x8B\x9E",
       7,
       2,
       {"\x92\x86\x8E\x52\x81\x41", "\x93\x8C\x8B\x9E"}},
      // なし｡東京 → なし｡ / 東京
      {"\x82\xC8\x82\xB5\xA1\x93\x8C\x8B\x9E", 6, 2, {"\x82\xC8\x82\xB5\xA1", "\x93\x8C\x8B\x9E"}},
      // x中山 → x中 / 山
      {"x\x92\x86\x8E\x52", 4, 2, {"x\x92\x86", "\x8E\x52"}},
  };
  for (const auto& c : cases) EXPECT_EQ(WrapRows(c.text, c.width, c.rows), c.wrapped) << c.text;
}

}  // namespace
}  // namespace torvik2pat
