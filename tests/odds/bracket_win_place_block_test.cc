/*
 * Checks ReadBracketWinPlaceBlock on blocks built in memory. FullBlock makes ten lines in which
 * every field that is read has a value of its own and all other bytes are "9"s, so a field taken
 * from a wrong place shows at once. Tests alter, cut or extend such lines, and the fixture's Read
 * joins them into a source and reads it into `tables_`. What is checked is the tables, the
 * returned BracketBlockEnd and where the source stands afterwards, since the next reader goes on
 * from there.
 */
#include "odds/bracket_win_place_block.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/texts.h"
#include "odds/race_odds_tables.h"
#include "odds/source_reader.h"
#include "support/source_lines.h"

namespace torvik2pat {
namespace {

// The pair's own number, distinct for every pair: 1-2 gives 12.5.
double PairValue(int a, int b) { return 10 * a + b + 0.5; }
// Five bytes, the width of a grid field: pair 1-2 gives " 12.5". The values end in a half, which a
// float holds exactly, so the tests compare without a tolerance.
std::string PairField(int a, int b) { return FormatValue("%5.1f", PairValue(a, b)); }

// Bytes count from 1. The columns are 8 apart and a field is 5 wide, so bytes 3-7, 11-15, 19-23
// and 27-31 are read and those between them are not.
constexpr int kGridAt[4] = {3, 11, 19, 27};

// Grid row r of column c holds bracket c with c + r - 1 down to row 9 - c,
// and bracket 9 - c with r - 2 from row 11 - c; row 10 - c is not read.
bool GridPair(int row, int column, int* a, int* b) {
  // Column 2 as an example: rows 1 to 7 hold 2-2 down to 2-8, row 8 is the gap, rows 9 and 10 hold
  // 7-7 and 7-8. The four columns give 8 + 7 + 6 + 5 pairs above their gaps and 1 + 2 + 3 + 4
  // below, 36 in all.
  if (row <= 9 - column) {
    *a = column;
    *b = column + row - 1;
    return true;
  }
  if (row >= 11 - column) {
    *a = 9 - column;
    *b = row - 2;
    return true;
  }
  // In the gap `a` and `b` stay unset; a caller may use them only after true.
  return false;
}

// Ten block lines, every field distinct; unread bytes hold "9"s. Horse h
// has win odds 100 + h, place odds 200 + h and 300 + h.
std::vector<std::string> FullBlock() {
  std::vector<std::string> lines;
  for (int row = 1; row <= 10; ++row) {
    // Digits as filler: a field read from a shifted position gives a wrong number, where blanks
    // could pass for 0. The last field ends at byte 78, so the bytes behind it are free for a
    // marker.
    std::string line(90, '9');
    for (int column = 1; column <= 4; ++column) {
      int a, b;
      if (GridPair(row, column, &a, &b)) PutField(line, kGridAt[column - 1], PairField(a, b));
    }
    if (row <= 9) {
      int left = row, right = row + 9;
      PutField(line, 36, FormatValue("%2.0f", left));
      PutField(line, 38, FormatValue("%5.1f", 100 + left));
      PutField(line, 44, FormatValue("%5.1f", 200 + left));
      PutField(line, 51, FormatValue("%5.1f", 300 + left));
      // The right half is no plain shift of the left: its odds start 23 bytes further on, its
      // horse number only 22, which leaves byte 60 between the number and the win odds.
      PutField(line, 58, FormatValue("%2.0f", right));
      PutField(line, 61, FormatValue("%5.1f", 100 + right));
      PutField(line, 67, FormatValue("%5.1f", 200 + right));
      PutField(line, 74, FormatValue("%5.1f", 300 + right));
    }
    lines.push_back(line);
  }
  return lines;
}

// "     １番     ２番"
const std::string kOpenerLine = "     \x82\x50\x94\xD4     \x82\x51\x94\xD4";
// "  14:25現在"
const std::string kCurrentLine = "  14:25\x8C\xBB\x8D\xDD";

std::string Join(const std::vector<std::string>& lines, const std::string& line_end = "\r\n") {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + line_end;
  return bytes;
}

class BracketWinPlaceBlockTest : public testing::Test {
 protected:
  BracketBlockEnd Read(const std::vector<std::string>& lines,
                       const std::string& line_end = "\r\n") {
    // A new source for every call, so line numbers start again; `tables_` is not cleared, so a
    // test that reads twice and compares values has to reset it. The source stays a member so that
    // a test can go on reading behind the block.
    source_ = SourceReader::FromBytes(Join(lines, line_end), "nif1224.jra");
    return ReadBracketWinPlaceBlock(source_, tables_);
  }
  const OddsEntry& Pair(int a, int b) const { return tables_.bracket_matrix[a][b]; }
  // The number of bracket pair a-b in the bracket list: 1-1, 1-2, ..., 8-8.
  static int ListEntry(int a, int b) {
    // `n` runs on through both loops: 1-8 is 8, 2-2 is 9, 8-8 is 36. A pair outside 1 <= a <= b <=
    // 8 gives 0.
    int n = 1;
    for (int x = 1; x <= 8; ++x) {
      for (int y = x; y <= 8; ++y, ++n) {
        if (x == a && y == b) return n;
      }
    }
    return 0;
  }

  SourceReader source_ = SourceReader::FromBytes("");
  RaceOddsTables tables_;
};

TEST_F(BracketWinPlaceBlockTest, EveryFieldFromItsOwnPosition) {
  for (const std::string line_end : {"\r\n", "\n"}) {
    SCOPED_TRACE(line_end == "\n" ? "LF" : "CR LF");
    tables_ = RaceOddsTables{};
    std::vector<std::string> lines = FullBlock();
    lines.push_back(kOpenerLine);
    lines.push_back("next");
    EXPECT_EQ(Read(lines, line_end), BracketBlockEnd::kQuinellaFollows);
    // Ten rows and the opener. The opener is used up, and the line behind it is left for the next
    // reader.
    EXPECT_EQ(source_.line_number(), 11);
    EXPECT_EQ(source_.ReadLine(), "next");

    const RaceOddsTables& t = tables_;
    EXPECT_TRUE(t.touched);
    for (int a = 1; a <= 8; ++a) {
      for (int b = a; b <= 8; ++b) {
        EXPECT_EQ(Pair(a, b).number, static_cast<float>(PairValue(a, b))) << a << "-" << b;
        EXPECT_EQ(Pair(a, b).text, PairField(a, b)) << a << "-" << b;
        // The list, in pair order 1-1, 1-2, ..., 1-8, 2-2, ..., 8-8.
        const OddsEntry& entry = t.bracket_list[ListEntry(a, b)];
        EXPECT_EQ(entry.number, static_cast<float>(PairValue(a, b))) << a << "-" << b;
        EXPECT_EQ(entry.text, PairField(a, b)) << a << "-" << b;
      }
      // Entries below the diagonal and slot 0 are never written.
      for (int b = 0; b < a; ++b) {
        EXPECT_EQ(Pair(a, b).number, 0) << a << "-" << b;
        EXPECT_EQ(Pair(a, b).text, "") << a << "-" << b;
      }
      EXPECT_EQ(Pair(0, a).text, "") << a;
    }
    for (int h = 1; h <= 18; ++h) {
      EXPECT_EQ(t.parsed_win_odds[h], 100 + h) << h;
      EXPECT_EQ(t.parsed_place_odds_low[h], 200 + h) << h;
      EXPECT_EQ(t.parsed_place_odds_high[h], 300 + h) << h;
      EXPECT_EQ(t.win_odds_text[h], FormatValue("%5.1f", 100 + h)) << h;
      // Copied for the writer.
      EXPECT_EQ(t.win_odds[h], 100 + h) << h;
      EXPECT_EQ(t.place_odds_low[h], 200 + h) << h;
      EXPECT_EQ(t.place_odds_high[h], 300 + h) << h;
    }
    EXPECT_EQ(t.win_odds[0], 0);
    EXPECT_EQ(t.bracket_list[0].text, "");
    EXPECT_EQ(t.runner_count, 18);
  }
}

TEST_F(BracketWinPlaceBlockTest, ScratchMarksAndBlanksAreKeptAsTexts) {
  std::vector<std::string> lines = FullBlock();
  PutField(lines[4], 38, kBracketScratch);  // horse 5
  PutField(lines[4], 44, kBracketScratch);
  PutField(lines[4], 51, kBracketScratch);
  PutField(lines[7], 61, kBracketScratch);  // horse 17
  PutField(lines[0], 3, kBracketScratch);   // pair 1-1
  PutField(lines[1], 3, "     ");           // pair 1-2
  lines.push_back(kOpenerLine);
  Read(lines);
  const RaceOddsTables& t = tables_;
  // A mark counts as 0 in the parsed and the copied numbers alike, so only the text still tells a
  // scratched horse from one without odds.
  EXPECT_EQ(t.parsed_win_odds[5], 0);
  EXPECT_EQ(t.win_odds[5], 0);
  EXPECT_EQ(t.parsed_place_odds_low[5], 0);
  EXPECT_EQ(t.place_odds_high[5], 0);
  EXPECT_EQ(t.win_odds_text[5], kBracketScratch);
  EXPECT_EQ(t.win_odds_text[17], kBracketScratch);
  EXPECT_EQ(t.win_odds[17], 0);
  EXPECT_EQ(t.place_odds_low[17], 217);
  EXPECT_EQ(Pair(1, 1).number, 0);
  EXPECT_EQ(Pair(1, 1).text, kBracketScratch);
  EXPECT_EQ(t.bracket_list[1].text, kBracketScratch);
  EXPECT_EQ(Pair(1, 2).number, 0);
  // Blanks that are in the line are kept as five blanks; a field beyond the line's end gives ""
  // instead, as the test of short lines shows.
  EXPECT_EQ(Pair(1, 2).text, "     ");
  EXPECT_EQ(t.bracket_list[2].text, "     ");
}

struct RunnerCase {
  const char* label;
  std::vector<const char*> left;   // bytes 36-37 of horse rows 1, 2, ...
  std::vector<const char*> right;  // bytes 58-59
  float runner_count;
};

void PrintTo(const RunnerCase& c, std::ostream* os) { *os << c.label; }

class RunnerCountTest : public BracketWinPlaceBlockTest,
                        public testing::WithParamInterface<RunnerCase> {};

TEST_P(RunnerCountTest, LastNumberOfTheRows) {
  const RunnerCase& c = GetParam();
  // 78 blanks reach just to the end of the last field, so the fields are there and blank, not cut
  // short.
  std::vector<std::string> lines(10, std::string(78, ' '));
  for (size_t i = 0; i < c.left.size(); ++i) PutField(lines[i], 36, c.left[i]);
  for (size_t i = 0; i < c.right.size(); ++i) PutField(lines[i], 58, c.right[i]);
  lines.push_back(kOpenerLine);
  tables_.runner_count = 7;  // every block starts from 0
  Read(lines);
  EXPECT_EQ(tables_.runner_count, c.runner_count);
}

// The labels become test names, so they hold letters, digits and underscores only. In
// left_never_lowers_ten, rows 1 to 3 have 10, 11 and 12 on the right, then rows 4 and 5 have 4 and
// 5 on the left; a plain "last one wins" would end at 5, but 12 is expected. In zero_is_no_number
// the 5 of row 1 outlasts the zero beside it and those in rows 2 and 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunnerCountTest,
    testing::Values(
        RunnerCase{"eight", {" 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8"}, {}, 8},
        RunnerCase{"nine", {" 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9"}, {}, 9},
        RunnerCase{"twelve",
                   {" 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9"},
                   {"10", "11", "12"},
                   12},
        RunnerCase{"eighteen",
                   {" 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9"},
                   {"10", "11", "12", "13", "14", "15", "16", "17", "18"},
                   18},
        RunnerCase{"right_only", {}, {"10", "11", "12", "13", "14", "15", "16", "17", "18"}, 18},
        RunnerCase{"left_never_lowers_ten", {"  ", "  ", "  ", " 4", " 5"}, {"10", "11", "12"}, 12},
        RunnerCase{"last_left_below_ten", {" 3", " 7", "  "}, {}, 7},
        RunnerCase{"zero_is_no_number", {" 5", " 0", "00"}, {" 0"}, 5},
        // A full-width digit counts as a digit: "９" fills the 2-byte field.
        RunnerCase{"full_width_digit", {" 1"}, {"\x82\x58"}, 9},
        // No horse number at all.
        RunnerCase{"none", {}, {}, 0}),
    [](const testing::TestParamInfo<RunnerCase>& info) { return std::string(info.param.label); });

TEST_F(BracketWinPlaceBlockTest, RunnerCountOnlyFromTheNineHorseRows) {
  std::vector<std::string> lines = FullBlock();  // 18 runners on rows 1-9
  PutField(lines[9], 36, "20");                  // line 10 is no horse row
  PutField(lines[9], 58, "20");
  lines.push_back(kOpenerLine);
  Read(lines);
  // Taking the last or the largest number of all ten lines would give 20.
  EXPECT_EQ(tables_.runner_count, 18);
}

TEST_F(BracketWinPlaceBlockTest, OpenerAsLineNineEndsTheBlockAfterItsRows) {
  std::vector<std::string> lines = FullBlock();
  lines.resize(9);
  PutField(lines[8], 80, kQuinellaOpener);
  lines.push_back("next");
  EXPECT_EQ(Read(lines), BracketBlockEnd::kQuinellaFollows);
  EXPECT_EQ(Pair(7, 7).number, static_cast<float>(PairValue(7, 7)));  // grid row 9
  EXPECT_EQ(tables_.parsed_win_odds[18], 118);                        // horse row 9
  // These four pairs are on row 10, one in each column, and this block has no row 10.
  for (auto [a, b] : {std::pair{8, 8}, {7, 8}, {6, 8}, {5, 8}}) {
    EXPECT_EQ(Pair(a, b).number, 0) << a << "-" << b;
    EXPECT_EQ(Pair(a, b).text, "") << a << "-" << b;
  }
  EXPECT_EQ(tables_.bracket_list[36].text, "");
  EXPECT_EQ(source_.line_number(), 9);
  EXPECT_EQ(source_.ReadLine(), "next");
}

TEST_F(BracketWinPlaceBlockTest, BlockEnds) {
  struct {
    const char* label;
    std::vector<std::string> after;  // lines after the ten grid rows
    int end_line;                    // the line number of the line that ends the block
    BracketBlockEnd end;
    bool rest;  // a line is left for the scan loop
  } cases[] = {
      {"opener", {kOpenerLine, "x"}, 11, BracketBlockEnd::kQuinellaFollows, true},
      {"current", {kCurrentLine, "x"}, 11, BracketBlockEnd::kEnded, true},
      {"opener and current in one line",
       {kCurrentLine + kOpenerLine, "x"},
       11,
       BracketBlockEnd::kQuinellaFollows,
       true},
      {"lines in between",
       {" 99.9  99.9  99.9", std::string(90, '8'), kOpenerLine, "x"},
       13,
       BracketBlockEnd::kQuinellaFollows,
       true},
      {"end of the source on line 10", {}, 10, BracketBlockEnd::kEnded, false},
      {"end of the source after more lines", {"a", "b"}, 12, BracketBlockEnd::kEnded, false},
      {"opener as the last line", {kOpenerLine}, 11, BracketBlockEnd::kQuinellaFollows, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    tables_ = RaceOddsTables{};
    std::vector<std::string> lines = FullBlock();
    lines.insert(lines.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(Read(lines), c.end);
    EXPECT_EQ(source_.line_number(), c.end_line);
    EXPECT_EQ(source_.AtEnd(), !c.rest);
    // Lines behind the tenth are searched for markers but are no rows: the line of "8"s must
    // change neither the runner count nor the last pair and horse.
    EXPECT_EQ(tables_.runner_count, 18);
    EXPECT_EQ(tables_.bracket_list[36].number, static_cast<float>(PairValue(8, 8)));
    EXPECT_EQ(tables_.win_odds[18], 118);
  }
}

// A block is cut off when the source ends before its 10th line; a marker
// line ends it properly on any line.
TEST_F(BracketWinPlaceBlockTest, CutOffWhenTheSourceEndsBeforeLineTen) {
  enum Marker { kNone, kOpener, kCurrent };
  struct {
    const char* label;
    int lines;      // block lines, from the full block
    Marker marker;  // put into the last of them
    int after;      // plain lines after them
    BracketBlockEnd end;
  } cases[] = {
      {"source ends on line 1", 1, kNone, 0, BracketBlockEnd::kCutOff},
      {"source ends on line 4", 4, kNone, 0, BracketBlockEnd::kCutOff},
      {"source ends on line 9", 9, kNone, 0, BracketBlockEnd::kCutOff},
      {"source ends on line 10", 10, kNone, 0, BracketBlockEnd::kEnded},
      {"source ends on line 11", 10, kNone, 1, BracketBlockEnd::kEnded},
      {"opener on line 1, the last", 1, kOpener, 0, BracketBlockEnd::kQuinellaFollows},
      {"opener on line 3, the last", 3, kOpener, 0, BracketBlockEnd::kQuinellaFollows},
      {"current on line 3, the last", 3, kCurrent, 0, BracketBlockEnd::kEnded},
      {"current on line 9, the last", 9, kCurrent, 0, BracketBlockEnd::kEnded},
      {"opener on line 5, more after", 5, kOpener, 2, BracketBlockEnd::kQuinellaFollows},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    tables_ = RaceOddsTables{};
    std::vector<std::string> lines = FullBlock();
    lines.resize(static_cast<size_t>(c.lines));
    if (c.marker == kOpener) PutField(lines.back(), 82, kQuinellaOpener);
    if (c.marker == kCurrent) PutField(lines.back(), 82, kCurrentMarker);
    for (int i = 0; i < c.after; ++i) lines.push_back("after");
    EXPECT_EQ(Read(lines), c.end);
    EXPECT_EQ(source_.line_number(), c.marker == kNone ? c.lines + c.after : c.lines);
    // The rows that were read are in the tables all the same.
    EXPECT_EQ(Pair(1, 1).number, static_cast<float>(PairValue(1, 1)));
    EXPECT_EQ(tables_.parsed_win_odds[1], 101);
  }
}

TEST_F(BracketWinPlaceBlockTest, MarkersInUnreadBytesStillEndTheBlock) {
  for (std::string_view marker : {kCurrentMarker, kQuinellaOpener}) {
    tables_ = RaceOddsTables{};
    std::vector<std::string> lines = FullBlock();
    lines.resize(5);
    // These bytes lie between the last grid column, which ends at byte 31, and the horse number at
    // byte 36. A marker counts there too, so it is not tied to a place of its own.
    PutField(lines[3], 32, marker);  // bytes 32-35 of grid row 4
    EXPECT_EQ(Read(lines), marker == kCurrentMarker ? BracketBlockEnd::kEnded
                                                    : BracketBlockEnd::kQuinellaFollows);
    EXPECT_EQ(source_.line_number(), 4);
    EXPECT_EQ(Pair(4, 7).number, static_cast<float>(PairValue(4, 7)));  // row 4 was still read
    // Pair 1-5 is on row 5, which the source does have: the marker stopped the block, not the end
    // of the source.
    EXPECT_EQ(Pair(1, 5).number, 0);
    EXPECT_EQ(Pair(1, 5).text, "");
  }
}

TEST_F(BracketWinPlaceBlockTest, EmptyAndShortLinesAreRowsLikeAnyOther) {
  std::vector<std::string> lines = FullBlock();
  lines[1] = "";           // grid row 2, horse row 2
  lines[2] = "   13.5 2";  // pair 1-3 whole, pair 2-4 cut to nothing
  lines[3] = "   1";       // pair 1-4 cut short
  lines[4].resize(40);     // horse 5: win odds cut short, place odds empty
  lines.push_back(kOpenerLine);
  Read(lines);
  const RaceOddsTables& t = tables_;
  EXPECT_EQ(Pair(1, 2).text, "");
  EXPECT_EQ(Pair(1, 2).number, 0);
  EXPECT_EQ(t.parsed_win_odds[2], 0);
  EXPECT_EQ(t.win_odds_text[2], "");
  EXPECT_EQ(t.parsed_win_odds[11], 0);
  EXPECT_EQ(Pair(1, 3).text, " 13.5");
  EXPECT_EQ(Pair(1, 3).number, 13.5f);
  EXPECT_EQ(Pair(2, 4).text, "");
  // A field that the line cuts off is read from the bytes there are: " 1" gives 1, where the full
  // field was " 14.5".
  EXPECT_EQ(Pair(1, 4).text, " 1");
  EXPECT_EQ(Pair(1, 4).number, 1);
  EXPECT_EQ(t.win_odds_text[5], "105");  // bytes 38-40 of "105.0"
  EXPECT_EQ(t.parsed_win_odds[5], 105);
  EXPECT_EQ(t.parsed_place_odds_low[5], 0);
  EXPECT_EQ(t.win_odds_text[14], "");
  EXPECT_EQ(Pair(1, 5).number, static_cast<float>(PairValue(1, 5)));  // row 5 is line 5
  // Rows 2 to 4 have no horse numbers here and row 5 only its left one; the later rows still bring
  // the count to 18.
  EXPECT_EQ(t.runner_count, 18);
}

TEST_F(BracketWinPlaceBlockTest, MarkerAsLastLineIsInputPastEnd) {
  try {
    Read({});
    FAIL() << "no error";
  } catch (const RunError& e) {
    EXPECT_EQ(e.error_number(), kInputPastEnd);
  }
}

TEST_F(BracketWinPlaceBlockTest, FieldBeyondSinglePrecisionIsOverflow) {
  for (int position : {61, 3}) {  // win odds of horse 12; pair 1-3
    std::vector<std::string> lines = FullBlock();
    // 9E99 is within the range of a double but beyond the float maximum of about 3.4E38, so the
    // error comes from the single-precision limit and not from an unreadable text.
    PutField(lines[2], position, "9E99 ");
    lines.push_back(kOpenerLine);
    try {
      Read(lines);
      ADD_FAILURE() << position;
    } catch (const RunError& e) {
      EXPECT_EQ(e.error_number(), kOverflow) << position;
    }
  }
}

}  // namespace
}  // namespace torvik2pat
