/*
 * Checks how target files are named and how their bytes are laid out. The file name is put
 * together from course code, day and race number; the header is a block of 128 bytes in which each
 * field keeps its offset whether its value is short, missing or too long. The last test takes one
 * odds entry through the same visit twice, first to write a file and then to find values too wide
 * for their field, since both uses must agree on what is written.
 */
#include "files/target_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/texts.h"

namespace torvik2pat {
namespace {

// The name must match exactly and nothing is trimmed: one blank after a full name already gives no
// code.
TEST(CourseCodeTest, TheTenCoursesAndNoOther) {
  struct {
    std::string_view course;
    const char* code;
  } cases[] = {
      {kSapporo, "01"},          {kHakodate, "02"}, {kFukushima, "03"},
      {kNiigata, "04"},          {kTokyo, "05"},    {kNakayama, "06"},
      {kChukyo, "07"},           {kKyoto, "08"},    {kHanshin, "09"},
      {kKokura, "10"},           {"    ", ""},      {"", ""},
      {"\x92\x86", ""},  // half a name
      {"\x92\x86\x8E\x52 ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CourseCode(c.course), c.code) << c.code;
}

TEST(RaceNumberTextTest, TwoDigitsForWholeNumbersUpTo99) {
  struct {
    float number;
    const char* text;
  } cases[] = {
      {0, "00"},       {5, "05"},
      {9, "09"},       {10, "10"},
      {12, "12"},      {99, "99"},
      {100, "100"},    {9.4f, "09"},
      {9.5f, "10"},    {0.4f, "00"},
      {-0.4f, "00"},   {-3, "-3"},
      {-12.5f, "-13"}, {1e10f, "10000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(RaceNumberText(c.number), c.text) << c.number;
}

// "zo-06511" is course 06, day 5, race 11. Meeting and day are both 5 at first; once the day is 2
// and the meeting still 5, "zo-09209" shows that the day is the one used. A blank course or day
// adds nothing, so such names are shorter.
TEST(MakeTargetFileNameTest, PrefixCourseCodeDayAndRaceNumber) {
  RaceHeader header;
  header.meeting = "5";
  header.course = std::string(kNakayama);
  header.day = "5";
  header.race_number = 11;
  EXPECT_EQ(MakeTargetFileName(TargetKind::kBracketWinPlace, header), "zo-06511.jra");
  EXPECT_EQ(MakeTargetFileName(TargetKind::kQuinella, header), "uo-06511.jra");
  header.course = std::string(kHanshin);
  header.day = "2";
  header.race_number = 9;
  EXPECT_EQ(MakeTargetFileName(TargetKind::kBracketWinPlace, header), "zo-09209.jra");
  header.race_number = 0;
  EXPECT_EQ(MakeTargetFileName(TargetKind::kQuinella, header), "uo-09200.jra");
  header.course = "    ";
  EXPECT_EQ(MakeTargetFileName(TargetKind::kBracketWinPlace, header), "zo-200.jra");
  EXPECT_EQ(MakeTargetFileName(TargetKind::kBracketWinPlace, RaceHeader{}), "zo-00.jra");
}

// The name has 27 bytes for a field of 28, and the class 12 + 10 = 22 for one of 24. The tests can
// thus see the one and two blanks that fill them up.
RaceHeader FullHeader() {
  RaceHeader header;
  header.meeting = "5";
  header.course = std::string(kNakayama);
  header.day = "8";
  header.race_number = 11;
  header.race_name =
      "\x83\x74\x83\x46\x83\x41" + std::string(21, ' ');  // フェア + blanks: 27 bytes
  header.race_class =
      std::string(12, ' ') + "\x82\x54\x82\x4F\x82\x4F\x96\x9C\x89\xBA";  // ５００万下
  header.odds_time = "14:25\x8C\xBB\x8D\xDD";                             // 14:25現在
  return header;
}

TEST(TargetHeaderTest, FullFieldsAtTheirOffsets) {
  RaceHeader header = FullHeader();
  std::string bytes = TargetHeader(header, "2024-12-24");
  ASSERT_EQ(bytes.size(), 128u);
  EXPECT_EQ(bytes.substr(0, 6), "241224");
  EXPECT_EQ(bytes.substr(6, 10), "TORVIKodds");
  EXPECT_EQ(bytes.substr(16, 4), kNakayama);
  EXPECT_EQ(bytes.substr(20, 1), "5");
  EXPECT_EQ(bytes.substr(21, 1), "8");
  EXPECT_EQ(bytes.substr(22, 2), "  ");
  EXPECT_EQ(bytes.substr(24, 2), "11");
  // One byte for the flag, 0 because the time carries the mark for current odds, then hour 14 and
  // minute 25 without their colon.
  EXPECT_EQ(bytes.substr(26, 5), "01425");
  EXPECT_EQ(bytes.substr(31, 28), header.race_name + " ");
  EXPECT_EQ(bytes.substr(59, 24), header.race_class + "  ");
  EXPECT_EQ(bytes.substr(83, 45), kHeaderCaption);
  for (char c : {'\r', '\n', '\x1A'}) EXPECT_EQ(bytes.find(c), std::string::npos);
}

// The flag is 0 when the mark stands anywhere in the time text, else 1. Hour and minute are taken
// by position, bytes 0-1 and 3-4, whatever they hold: in the last row byte 2, part of the mark, is
// skipped just as a colon would be.
TEST(TargetHeaderTest, TimeFieldAndShortFields) {
  struct {
    const char* label;
    std::string odds_time;
    std::string written;  // header bytes 26-30
  } cases[] = {
      {"as of now", "10:30\x8C\xBB\x8D\xDD", "01030"},
      {"plain time", "10:30    ", "11030"},
      {"blank", std::string(9, ' '), "1    "},
      {"hour only", "10", "110  "},
      {"hour and colon", "10:3", "1103 "},
      {"empty", "", "1    "},
      {"mark anywhere", "1\x8C\xBB\x8D\xDD", "01\x8C\x8D\xDD"},
  };
  for (const auto& c : cases) {
    RaceHeader header = FullHeader();
    header.odds_time = c.odds_time;
    std::string bytes = TargetHeader(header, "2024-12-24");
    ASSERT_EQ(bytes.size(), 128u) << c.label;
    EXPECT_EQ(bytes.substr(26, 5), c.written) << c.label;
    EXPECT_EQ(bytes.substr(31, 28), header.race_name + " ") << c.label;
  }
}

TEST(TargetHeaderTest, HeaderBeforeAnyRaceKeepsItsWidth) {
  // A block before any race header line: nothing but the date and race 0.
  std::string bytes = TargetHeader(RaceHeader{}, "2024-03-05");
  ASSERT_EQ(bytes.size(), 128u);
  EXPECT_EQ(bytes.substr(0, 16), "240305TORVIKodds");
  EXPECT_EQ(bytes.substr(16, 8), std::string(8, ' '));
  EXPECT_EQ(bytes.substr(24, 2), " 0");
  // 57 bytes are the time's 5, the name's 28 and the class's 24. An empty time still sets the flag
  // to 1.
  EXPECT_EQ(bytes.substr(26, 57), "1" + std::string(56, ' '));
  EXPECT_EQ(bytes.substr(83), kHeaderCaption);
}

TEST(TargetHeaderTest, RaceNumberByTwoDigitPicture) {
  RaceHeader header = FullHeader();
  header.race_number = 9;
  EXPECT_EQ(TargetHeader(header, "2024-12-24").substr(24, 2), " 9");
  header.race_number = 0;
  EXPECT_EQ(TargetHeader(header, "2024-12-24").substr(24, 2), " 0");
  // Unlike the file name, which takes as many digits as it needs, the header has two bytes here:
  // 123 is written as 99, and numbers below 10 get a blank, not a zero.
  header.race_number = 123;
  EXPECT_EQ(TargetHeader(header, "2024-12-24").substr(24, 2), "99");
}

TEST(TargetHeaderTest, FullLengthClassFillsItsField) {
  RaceHeader header = FullHeader();
  header.race_class = std::string(20, 'c') + "\x96\x9C\x89\xBA";
  std::string bytes = TargetHeader(header, "2024-12-24");
  EXPECT_EQ(bytes.substr(59, 24), header.race_class);
  EXPECT_EQ(bytes.substr(83, 45), kHeaderCaption);
}

TEST(TargetHeaderTest, WrittenInPlaceOverTheStartOfAFile) {
  RaceHeader header = FullHeader();
  std::string bytes(200, 'x');
  PutTargetHeader(bytes, header, "2024-12-24");
  EXPECT_EQ(bytes.substr(0, 128), TargetHeader(header, "2024-12-24"));
  EXPECT_EQ(bytes.substr(128), std::string(72, 'x'));
  // Over bytes that are not spaces, a short field is still filled.
  header.odds_time = "10";
  header.race_name = "";
  // Filled with x again so that a field left unpadded would show its old bytes; over the header
  // written before, leftover blanks could hide that.
  std::fill(bytes.begin(), bytes.end(), 'x');
  PutTargetHeader(bytes, header, "2024-12-24");
  EXPECT_EQ(bytes.substr(0, 128), TargetHeader(header, "2024-12-24"));
}

TEST(TargetHeaderTest, DateAndFieldsKeepTheirOffsets) {
  RaceHeader header = FullHeader();
  EXPECT_EQ(TargetHeader(header, "1999-01-02").substr(0, 6), "990102");
  // Fields longer than their place are cut, so the fields after them stay.
  header.course = "ABCDEF";
  header.meeting = "56";
  header.day = "78";
  std::string bytes = TargetHeader(header, "2024-12-24");
  ASSERT_EQ(bytes.size(), 128u);
  // Course, meeting and day are cut to 4, 1 and 1 bytes: ABCD, 5 and 7, then the two blanks of the
  // gap.
  EXPECT_EQ(bytes.substr(16, 8), "ABCD57  ");
  EXPECT_EQ(bytes.substr(24, 2), "11");
}

TEST(VisitPairFieldsTest, NumberScratchMarkOrSpaces) {
  struct {
    const char* label;
    OddsEntry entry;
    // The mark is as wide as the picture. An entry's text counts only when it equals this mark and
    // the number is not above zero: 2.5 beside a mark is written as 2.5, while 0 or -1 beside it
    // gives the mark.
    std::string_view picture, scratch;
    std::string written;
    bool too_wide;
  } cases[] = {
      {"number", {2.5f, "  2.5"}, "###.#", kBracketScratch, "  2.5", false},
      {"number over the mark",
       {2.5f, std::string(kBracketScratch)},
       "###.#",
       kBracketScratch,
       "  2.5",
       false},
      {"mark",
       {0, std::string(kBracketScratch)},
       "###.#",
       kBracketScratch,
       std::string(kBracketScratch),
       false},
      {"mark, negative number",
       {-1, std::string(kBracketScratch)},
       "###.#",
       kBracketScratch,
       std::string(kBracketScratch),
       false},
      // The 6-byte mark in a 5-byte field, or the 5-byte one in a 6-byte
      // field, is no mark.
      {"other mark", {0, std::string(kQuinellaScratch)}, "###.#", kBracketScratch, "     ", false},
      {"short mark",
       {0, std::string(kBracketScratch)},
       "####.#",
       kQuinellaScratch,
       "      ",
       false},
      {"mark placed otherwise", {0, "\xC4\xD8\xB9\xBC "}, "###.#", kBracketScratch, "     ", false},
      {"nothing", {0, ""}, "###.#", kBracketScratch, "     ", false},
      {"blanks", {0, "      "}, "####.#", kQuinellaScratch, "      ", false},
      {"quinella number", {2.5f, "   2.5"}, "####.#", kQuinellaScratch, "   2.5", false},
      {"quinella mark",
       {0, std::string(kQuinellaScratch)},
       "####.#",
       kQuinellaScratch,
       std::string(kQuinellaScratch),
       false},
      {"too wide", {1234.5f, "1234.5"}, "###.#", kBracketScratch, " 1235", true},
      {"too wide quinella", {12345.6f, ""}, "####.#", kQuinellaScratch, " 12346", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Entry 2 of the list in a body of one field after the header, as the
    // writers make a file and find its values too wide; entries 1 and 3
    // blank.
    const NumberPicture picture(c.picture);
    const std::vector<OddsEntry> list = {{}, {}, c.entry, {}};
    const FieldLayout field{header_layout::kSize + 1, static_cast<int>(c.picture.size())};
    std::vector<int> visited;
    // Generic because it runs with two pairs of callbacks: those of MakeTargetFile, which write
    // the bytes, and those of FindTooWideFields, which only collect.
    const auto visit = [&](auto number, auto text) {
      VisitPairFields(
          list, 3,
          [&](int n) {
            // Records which entries are asked for their place. Blank entries must not be, and so
            // the same field can be returned for any n without one entry overwriting another.
            visited.push_back(n);
            return field;
          },
          c.scratch, [&](FieldLayout at, float value) { number(at, picture, value); }, text);
    };
    const std::string header(header_layout::kSize, 'h');
    // One byte is left free on each side of the field, so a write that strays out of it would
    // break the comparison below.
    const std::string bytes = MakeTargetFile(field.offset + field.width + 1, header, visit);
    EXPECT_EQ(bytes, header + " " + c.written + " ");
    // Must be checked before FindTooWideFields, which runs the visit again and would add a second
    // 2 to the list.
    EXPECT_EQ(visited, c.written.find_first_not_of(' ') == std::string::npos ? std::vector<int>{}
                                                                             : std::vector<int>{2});
    std::vector<TooWideValue> too_wide;
    FindTooWideFields(visit, &too_wide);
    if (c.too_wide) {
      ASSERT_EQ(too_wide.size(), 1u);
      // The value is reported as it was given, beside the rounded text that took its place: 1234.5
      // and " 1235".
      EXPECT_EQ(too_wide[0].value, c.entry.number);
      EXPECT_EQ(too_wide[0].written, c.written);
    } else {
      EXPECT_TRUE(too_wide.empty());
    }
  }
}

}  // namespace
}  // namespace torvik2pat
