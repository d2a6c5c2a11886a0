#include "odds/quinella_block.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/texts.h"
#include "odds/bracket_win_place_block.h"
#include "odds/race_odds_tables.h"
#include "odds/source_reader.h"
#include "support/source_lines.h"

namespace torvik2pat {
namespace {

// Distinct for every pair: 3-7 gives 307.
double PairValue(int i, int j) { return 100 * i + j; }
std::string PairField(int i, int j) { return FormatValue("%6.1f", PairValue(i, j)); }

// Entry of pair (i, j) in the list order 1-2, 1-3, ..., 17-18.
int ListEntry(int i, int j) {
  int n = 1;
  for (int a = 1; a < 18; ++a) {
    for (int b = a + 1; b <= 18; ++b, ++n) {
      if (a == i && b == j) return n;
    }
  }
  return 0;
}

// The 24 rows, each cell from `field` (empty: left as it is). Column k (at
// byte 4 + 10(k - 1)) lists horse k with k + 1 to 18 from row 1, then horse
// 17 - k with the higher horses from row 21 - k; row 24 holds 17-18.
using FieldOf = std::function<std::string(int i, int j)>;
std::vector<std::string> QuinellaRows(const FieldOf& field, char filler = ' ') {
  std::vector<std::string> rows(24, std::string(84, filler));
  auto place = [&](int row, int column, int i, int j) {
    std::string text = field(i, j);
    if (!text.empty()) PutField(rows[row - 1], 4 + 10 * (column - 1), text);
  };
  for (int k = 1; k <= 8; ++k) {
    for (int j = k + 1; j <= 18; ++j) place(j - k, k, k, j);
    int second = 17 - k;
    for (int j = second + 1; j <= 18; ++j) place(21 - k + (j - second - 1), k, second, j);
  }
  place(24, 1, 17, 18);
  return rows;
}

const std::string kEndLine(78, '=');

std::string Join(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

class QuinellaBlockTest : public testing::Test {
 protected:
  QuinellaBlockEnd Read(float runner_count, const std::vector<std::string>& lines) {
    source_ = SourceReader::FromBytes(Join(lines), "nif1224.jra");
    tables_.runner_count = runner_count;
    return ReadQuinellaBlock(source_, tables_);
  }
  const OddsEntry& Pair(int i, int j) const { return tables_.quinella_matrix[i][j]; }
  const OddsEntry& ListOf(int i, int j) const { return tables_.quinella_list[ListEntry(i, j)]; }

  SourceReader source_ = SourceReader::FromBytes("");
  RaceOddsTables tables_;
};

TEST_F(QuinellaBlockTest, EveryPairFromItsOwnPosition) {
  // Unread bytes and cells hold "8"s.
  std::vector<std::string> lines = QuinellaRows(PairField, '8');
  lines.push_back("after row 24: read, not parsed " + PairField(1, 2));
  lines.push_back(kEndLine);
  lines.push_back("next");
  QuinellaBlockEnd end = Read(18, lines);
  EXPECT_FALSE(end.cut_off);
  EXPECT_TRUE(end.overrun.empty());
  EXPECT_TRUE(tables_.touched);
  EXPECT_EQ(source_.line_number(), 26);
  EXPECT_EQ(source_.ReadLine(), "next");

  for (int i = 1; i < 18; ++i) {
    for (int j = i + 1; j <= 18; ++j) {
      EXPECT_EQ(Pair(i, j).number, static_cast<float>(PairValue(i, j))) << i << "-" << j;
      EXPECT_EQ(Pair(i, j).text, PairField(i, j)) << i << "-" << j;
      EXPECT_EQ(ListOf(i, j).number, static_cast<float>(PairValue(i, j))) << i << "-" << j;
      EXPECT_EQ(ListOf(i, j).text, PairField(i, j)) << i << "-" << j;
    }
    // Entries on and below the diagonal are never written.
    for (int j = 0; j <= i; ++j) EXPECT_EQ(Pair(i, j).text, "") << i << "-" << j;
  }
  EXPECT_EQ(tables_.quinella_list[0].text, "");
  EXPECT_EQ(tables_.runner_count, 18);
}

TEST_F(QuinellaBlockTest, RowsBeyondTheRunnerCount) {
  struct {
    float runner_count;
    bool rows_20_21;
    bool row_24;
  } cases[] = {{0, false, false}, {8, false, false}, {16, false, false}, {16.5f, true, false},
               {17, true, false}, {18, true, true},  {19, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.runner_count);
    std::vector<std::string> lines = QuinellaRows(PairField);
    lines.push_back(kEndLine);
    Read(c.runner_count, lines);
    // Rows 1 to 19 are read whatever the count, also for horses above it.
    EXPECT_EQ(Pair(1, 18).text, PairField(1, 18));
    EXPECT_EQ(Pair(8, 17).number, static_cast<float>(PairValue(8, 17)));
    EXPECT_EQ(Pair(15, 16).number, static_cast<float>(PairValue(15, 16)));
    for (int i = 9; i <= 16; ++i) {
      for (int j : {17, 18}) {
        EXPECT_EQ(Pair(i, j).number, c.rows_20_21 ? static_cast<float>(PairValue(i, j)) : 0)
            << i << "-" << j;
        EXPECT_EQ(ListOf(i, j).text, c.rows_20_21 ? PairField(i, j) : "") << i << "-" << j;
      }
    }
    EXPECT_EQ(Pair(17, 18).text, c.row_24 ? PairField(17, 18) : "");
    EXPECT_EQ(ListOf(17, 18).text, c.row_24 ? PairField(17, 18) : "");
    EXPECT_EQ(source_.line_number(), 25);  // up to the "===" line all the same
    ResetRaceTables(tables_);
  }
}

// Rows 22 and 23 hold nothing: whatever stands there is not stored.
TEST_F(QuinellaBlockTest, RowsTwentyTwoAndTwentyThreeHoldNothing) {
  std::vector<std::string> lines = QuinellaRows(PairField);
  lines[21] = std::string(84, '7');
  lines[22] = std::string(84, '7');
  lines.push_back(kEndLine);
  Read(18, lines);
  for (int i = 1; i < 18; ++i) {
    for (int j = i + 1; j <= 18; ++j) {
      EXPECT_EQ(Pair(i, j).number, static_cast<float>(PairValue(i, j))) << i << "-" << j;
    }
  }
}

TEST_F(QuinellaBlockTest, EndLineAsRow15IsParsedFirst) {
  std::vector<std::string> lines = QuinellaRows(PairField);
  lines.resize(15);
  PutField(lines[14], 85, "===");
  lines.push_back("next");
  QuinellaBlockEnd end = Read(18, lines);
  EXPECT_FALSE(end.cut_off);
  for (auto [i, j] : {std::pair{1, 16}, {2, 17}, {3, 18}, {11, 12}, {10, 12}, {9, 12}}) {
    EXPECT_EQ(Pair(i, j).number, static_cast<float>(PairValue(i, j))) << i << "-" << j;
  }
  EXPECT_EQ(Pair(1, 17).number, 0);  // row 16, never reached
  EXPECT_EQ(Pair(9, 13).text, "");
  EXPECT_EQ(ListOf(1, 17).text, "");
  EXPECT_EQ(source_.ReadLine(), "next");
}

TEST_F(QuinellaBlockTest, EndOfTheSourceWithoutEndLine) {
  std::vector<std::string> lines = QuinellaRows(PairField);
  lines.resize(5);
  QuinellaBlockEnd end = Read(18, lines);
  EXPECT_TRUE(end.cut_off);
  EXPECT_EQ(Pair(1, 6).number, static_cast<float>(PairValue(1, 6)));  // the last line, row 5
  EXPECT_EQ(ListOf(1, 6).number, static_cast<float>(PairValue(1, 6)));
  EXPECT_EQ(Pair(1, 7).number, 0);
  EXPECT_TRUE(source_.AtEnd());
}

TEST(LastRowNeededTest, LastParsedRowWithAPairOfTheRunners) {
  struct {
    float runner_count;
    int row;
  } cases[] = {
      {2, 1},
      {3, 2},
      {8, 7},
      {9, 8},
      {10, 13},
      {11, 14},
      {12, 15},
      {15, 18},
      {16, 19},
      {17, 20},
      {18, 24},
      // Not a whole number from 2 to 18: the pairs of 18 horses in the rows
      // parsed for the count.
      {0, 19},
      {1, 19},
      {8.5f, 19},
      {-3, 19},
      {19, 21},
      {16.5f, 21},
  };
  for (const auto& c : cases) EXPECT_EQ(LastRowNeeded(c.runner_count), c.row) << c.runner_count;
}

// Cut off: the source ends, without a "===" line, before the last row that
// holds a pair of the race's runners.
TEST_F(QuinellaBlockTest, CutOffWhenTheSourceEndsBeforeTheLastRowNeeded) {
  enum End { kSourceEnds, kEndLineAfter, kEndLineInTheLastRow };
  struct {
    float runner_count;
    int rows;
    End end;
    int lines_after;  // plain lines after the rows, before the end
    bool cut_off;
  } cases[] = {
      {8, 7, kSourceEnds, 0, false},
      {8, 6, kSourceEnds, 0, true},
      {8, 6, kEndLineAfter, 0, false},
      {8, 6, kEndLineInTheLastRow, 0, false},
      {8, 1, kEndLineInTheLastRow, 0, false},
      {16, 19, kSourceEnds, 0, false},
      {16, 18, kSourceEnds, 0, true},
      // Lines after the last row parsed for the count are not rows.
      {16, 19, kSourceEnds, 5, false},
      {17, 20, kSourceEnds, 0, false},
      {17, 19, kSourceEnds, 0, true},
      {17, 24, kSourceEnds, 0, false},
      // Rows 22 and 23 hold no pair but count as rows.
      {18, 24, kSourceEnds, 0, false},
      {18, 23, kSourceEnds, 0, true},
      {18, 21, kSourceEnds, 0, true},
      {18, 23, kEndLineAfter, 0, false},
      {18, 24, kSourceEnds, 2, false},
      {0, 19, kSourceEnds, 0, false},
      {0, 18, kSourceEnds, 0, true},
      {8.5f, 18, kSourceEnds, 0, true},
      {19, 21, kSourceEnds, 0, false},
      {19, 20, kSourceEnds, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.runner_count << " runners, " << c.rows << " rows, end "
                                    << c.end << ", " << c.lines_after << " lines after");
    tables_ = RaceOddsTables{};
    std::vector<std::string> lines = QuinellaRows(PairField);
    lines.resize(static_cast<size_t>(c.rows));
    if (c.end == kEndLineInTheLastRow) PutField(lines.back(), 85, "===");
    for (int i = 0; i < c.lines_after; ++i) lines.push_back("after");
    if (c.end == kEndLineAfter) lines.push_back(kEndLine);
    EXPECT_EQ(Read(c.runner_count, lines).cut_off, c.cut_off);
    EXPECT_TRUE(source_.AtEnd());
  }
}

TEST_F(QuinellaBlockTest, LinesOfOtherRacesReadInsideTheBlock) {
  RaceHeaderFields race;
  race.race_number = "12";
  std::string header = MakeRaceHeaderLine(race) + std::string(10, 'x');  // 88 bytes
  std::string marker = "  -\x82\x50-";                                   // "  -１-"
  std::string both = MakeRaceHeaderLine(race);
  PutField(both, 82, kBlockMarker);
  // The "１番" line first, as the scan loop leaves it; then five rows and,
  // without a "===" line, the next race.
  std::vector<std::string> lines = {std::string(kQuinellaOpener)};
  std::vector<std::string> rows = QuinellaRows(PairField);
  lines.insert(lines.end(), rows.begin(), rows.begin() + 5);
  lines.push_back(header);  // line 7
  lines.push_back(marker);  // line 8
  lines.push_back("plain");
  lines.push_back(both);  // line 10
  lines.push_back(std::string(kQuinellaOpener));
  source_ = SourceReader::FromBytes(Join(lines), "nif1224.jra");
  ASSERT_EQ(source_.ReadLine(), kQuinellaOpener);
  tables_.runner_count = 18;
  QuinellaBlockEnd end = ReadQuinellaBlock(source_, tables_);

  ASSERT_EQ(end.overrun.size(), 3u);
  EXPECT_EQ(end.overrun[0].line_number, 7);
  // The race header lines come cut.
  ASSERT_TRUE(end.overrun[0].race.has_value());
  EXPECT_EQ(end.overrun[0].race->race_number, 12);
  EXPECT_EQ(end.overrun[0].race->course, "\x92\x86\x8E\x52");  // 中山
  EXPECT_EQ(end.overrun[0].race->day, "8");
  EXPECT_EQ(end.overrun[1].line_number, 8);
  EXPECT_FALSE(end.overrun[1].race.has_value());
  EXPECT_EQ(end.overrun[2].line_number, 10);
  ASSERT_TRUE(end.overrun[2].race.has_value());
  EXPECT_EQ(end.overrun[2].race->race_number, 12);
  EXPECT_TRUE(end.cut_off);  // 10 rows of the 24 that 18 runners need
  EXPECT_TRUE(source_.AtEnd());
}

TEST_F(QuinellaBlockTest, FieldTexts) {
  std::vector<std::string> lines = QuinellaRows([](int i, int j) -> std::string {
    if (i == 1 && j == 2) return std::string(kQuinellaScratch);
    if (i == 1 && j == 3) return " \xC4\xD8\xB9\xBC ";  // " ﾄﾘｹｼ ": the mark placed otherwise
    if (i == 2 && j == 3) return "   2.5";
    if (i == 3 && j == 4) return "      ";
    if (i == 4 && j == 5) return "\x82\x50\x82\x51\x81\x44";  // "１２．" in full width
    if (i == 5 && j == 6) return "1234.5";
    return PairField(i, j);
  });
  lines[0].resize(73);  // pair 8-9 at byte 74 gets nothing
  lines[1].resize(76);  // pair 8-10 at byte 74 gets 3 bytes
  lines.push_back(kEndLine);
  Read(18, lines);
  EXPECT_EQ(Pair(1, 2).number, 0);
  EXPECT_EQ(Pair(1, 2).text, kQuinellaScratch);
  EXPECT_EQ(ListOf(1, 2).text, kQuinellaScratch);
  EXPECT_EQ(Pair(1, 3).number, 0);
  EXPECT_EQ(Pair(1, 3).text, " \xC4\xD8\xB9\xBC ");
  EXPECT_EQ(Pair(2, 3).number, 2.5f);
  EXPECT_EQ(Pair(3, 4).number, 0);
  EXPECT_EQ(Pair(3, 4).text, "      ");
  EXPECT_EQ(Pair(4, 5).number, 12);
  EXPECT_EQ(Pair(5, 6).number, 1234.5f);
  EXPECT_EQ(Pair(8, 9).text, "");
  EXPECT_EQ(Pair(8, 9).number, 0);
  EXPECT_EQ(Pair(8, 10).text, PairField(8, 10).substr(0, 3));
}

TEST_F(QuinellaBlockTest, OpenerAsLastLineIsInputPastEnd) {
  try {
    Read(18, {});
    FAIL() << "no error";
  } catch (const RunError& e) {
    EXPECT_EQ(e.error_number(), kInputPastEnd);
  }
}

TEST_F(QuinellaBlockTest, FieldBeyondSinglePrecisionIsOverflow) {
  std::vector<std::string> lines = QuinellaRows(PairField);
  PutField(lines[3], 44, "  1E39");  // pair 5-9
  lines.push_back(kEndLine);
  try {
    Read(18, lines);
    FAIL() << "no error";
  } catch (const RunError& e) {
    EXPECT_EQ(e.error_number(), kOverflow);
  }
}

// One race's blocks as the scan loop hands them over: the ten lines of the
// bracket and win/place block (with the horse numbers of `runners`), the
// "１番" line, the quinella rows and the "===" line.
std::vector<std::string> RaceBlocks(int runners, const std::vector<std::string>& quinella_rows) {
  std::vector<std::string> lines;
  for (int row = 1; row <= 10; ++row) {
    std::string line(78, ' ');
    if (row <= 9 && row <= runners) PutField(line, 36, FormatValue("%2.0f", row));
    if (row <= 9 && row + 9 <= runners) PutField(line, 58, FormatValue("%2.0f", row + 9));
    lines.push_back(line);
  }
  lines.push_back(std::string(kQuinellaOpener));
  lines.insert(lines.end(), quinella_rows.begin(), quinella_rows.end());
  lines.push_back(kEndLine);
  return lines;
}

// A race of 16 runners after one of 18 in which horse 17 was scratched: the
// pairs that the 16-runner block does not reach hold nothing of the earlier
// race.
TEST(QuinellaResetTest, SmallerRaceAfterAScratchedHorse17) {
  std::vector<std::string> lines =
      RaceBlocks(18, QuinellaRows([](int i, int j) {
                   return i == 17 || j == 17 ? std::string(kQuinellaScratch) : PairField(i, j);
                 }));
  // The 16-runner race prints rows 1 to 19 only, blank beyond its horses.
  std::vector<std::string> rows =
      QuinellaRows([](int i, int j) { return j <= 16 ? PairField(i, j) : std::string("      "); });
  rows.resize(19);
  std::vector<std::string> second = RaceBlocks(16, rows);
  lines.insert(lines.end(), second.begin(), second.end());
  SourceReader source = SourceReader::FromBytes(Join(lines));
  RaceOddsTables tables;

  ASSERT_EQ(ReadBracketWinPlaceBlock(source, tables), BracketBlockEnd::kQuinellaFollows);
  ReadQuinellaBlock(source, tables);
  EXPECT_EQ(tables.quinella_list[ListEntry(9, 17)].text, kQuinellaScratch);
  EXPECT_EQ(tables.quinella_list[ListEntry(17, 18)].text, kQuinellaScratch);
  ResetRaceTables(tables);

  ASSERT_EQ(ReadBracketWinPlaceBlock(source, tables), BracketBlockEnd::kQuinellaFollows);
  EXPECT_EQ(tables.runner_count, 16);
  QuinellaBlockEnd end = ReadQuinellaBlock(source, tables);
  EXPECT_FALSE(end.cut_off);
  EXPECT_TRUE(source.AtEnd());
  for (int i = 1; i <= 16; ++i) {
    for (int j : {17, 18}) {
      const OddsEntry& pair = tables.quinella_matrix[i][j];
      const OddsEntry& entry = tables.quinella_list[ListEntry(i, j)];
      // Rows 1-19 hold the pairs of horses 1-8 with 17 and 18: blank here.
      const std::string expected = i <= 8 ? "      " : "";
      EXPECT_EQ(pair.text, expected) << i << "-" << j;
      EXPECT_EQ(entry.text, expected) << i << "-" << j;
      EXPECT_EQ(entry.number, 0) << i << "-" << j;
    }
  }
  EXPECT_EQ(tables.quinella_matrix[17][18].text, "");
  EXPECT_EQ(tables.quinella_list[ListEntry(17, 18)].text, "");
  EXPECT_EQ(tables.quinella_list[ListEntry(15, 16)].text, PairField(15, 16));
}

}  // namespace
}  // namespace torvik2pat
