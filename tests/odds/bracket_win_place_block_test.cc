#include "odds/bracket_win_place_block.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "run/file_system.h"
#include "run/run.h"
#include "run/run_error.h"
#include "base/texts.h"
#include "run/screen_texts.h"
#include "support/scratch_folder.h"
#include "support/source_lines.h"
#include "support/test_console.h"

namespace torvik2pat {
namespace {

// The pair's own number, distinct for every pair: 1-2 gives 12.5.
double PairValue(int a, int b) { return 10 * a + b + 0.5; }

constexpr int kGridAt[4] = {3, 11, 19, 27};

// Grid row r of column c holds bracket c with c + r - 1 down to row 9 - c,
// and bracket 9 - c with r - 2 from row 11 - c; row 10 - c is not read.
bool GridPair(int row, int column, int* a, int* b) {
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
  return false;
}

// Ten block lines, every field distinct; unread bytes hold "9"s.
std::vector<std::string> FullBlock() {
  std::vector<std::string> lines;
  for (int row = 1; row <= 10; ++row) {
    std::string line(90, '9');
    for (int column = 1; column <= 4; ++column) {
      int a, b;
      if (GridPair(row, column, &a, &b))
        PutField(line, kGridAt[column - 1], FormatValue("%5.1f", PairValue(a, b)));
    }
    if (row <= 9) {
      int left = row, right = row + 9;
      PutField(line, 36, FormatValue("%2.0f", left));
      PutField(line, 38, FormatValue("%5.1f", 100 + left));
      PutField(line, 44, FormatValue("%5.1f", 200 + left));
      PutField(line, 51, FormatValue("%5.1f", 300 + left));
      PutField(line, 58, FormatValue("%2.0f", right));
      PutField(line, 61, FormatValue("%5.1f", 100 + right));
      PutField(line, 67, FormatValue("%5.1f", 200 + right));
      PutField(line, 74, FormatValue("%5.1f", 300 + right));
    }
    lines.push_back(line);
  }
  return lines;
}

const std::string kOpenerLine = "     \x82\x50\x94\xD4     \x82\x51\x94\xD4";  // １番 ２番
const std::string kCurrentLine = "  14:25\x8C\xBB\x8D\xDD";                    // 現在

class BracketWinPlaceBlockTest : public testing::Test {
 protected:
  BracketWinPlaceBlockTest() {
    run_.race_header.meeting = "5";
    run_.race_header.course = std::string(kNakayama);
    run_.race_header.day = "5";
    run_.race_header.race_number = 11;
  }

  void Read(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    run_.source.OpenBytes(bytes);
    ReadBracketWinPlaceBlock(run_);
    file_ = folder_.ReadFile("zo-06511.jra");
  }
  std::string BracketField(int n) const { return file_.substr(128 + 28 + 5 * (n - 1), 5); }
  std::string HorseRecord(int i) const { return file_.substr(128 + 208 + 17 * (i - 1), 17); }
  const OddsEntry& Pair(int a, int b) const { return run_.tables.bracket_matrix[a][b]; }

  ScratchFolder folder_;
  TestConsole console_;
  PosixFileSystem files_;
  torvik2pat::Run run_{console_, files_};
  std::string file_;
};

TEST_F(BracketWinPlaceBlockTest, EveryFieldFromItsOwnPosition) {
  std::vector<std::string> lines = FullBlock();
  lines.push_back(kOpenerLine);
  lines.push_back("next");
  Read(lines);

  const RaceOddsTables& t = run_.tables;
  for (int a = 1; a <= 8; ++a) {
    for (int b = a; b <= 8; ++b) {
      EXPECT_EQ(Pair(a, b).number, static_cast<float>(PairValue(a, b))) << a << "-" << b;
      EXPECT_EQ(Pair(a, b).text, FormatValue("%5.1f", PairValue(a, b))) << a << "-" << b;
    }
  }
  for (int h = 1; h <= 18; ++h) {
    EXPECT_EQ(t.parsed_win_odds[h], 100 + h) << h;
    EXPECT_EQ(t.parsed_place_odds_low[h], 200 + h) << h;
    EXPECT_EQ(t.parsed_place_odds_high[h], 300 + h) << h;
  }
  EXPECT_EQ(t.runner_count, 18);
  EXPECT_EQ(run_.block_line, kOpenerLine);
  EXPECT_EQ(run_.source.ReadLine(), "next");

  // The list, in pair order 1-1, 1-2, ..., 8-8, reaches the file.
  ASSERT_EQ(file_.size(), 711u);
  EXPECT_EQ(file_.substr(128 + 26, 2), "18");
  int n = 1;
  for (int a = 1; a <= 8; ++a) {
    for (int b = a; b <= 8; ++b)
      EXPECT_EQ(BracketField(n++), FormatValue("%5.1f", PairValue(a, b))) << a << "-" << b;
  }
  for (int h = 1; h <= 18; ++h) {
    EXPECT_EQ(HorseRecord(h), FormatValue("%2.0f", h) + FormatValue("%5.1f", 100 + h) +
                                  FormatValue("%5.1f", 200 + h) + FormatValue("%5.1f", 300 + h))
        << h;
  }
}

TEST_F(BracketWinPlaceBlockTest, WinTextIsKeptForTheScratchMark) {
  std::vector<std::string> lines = FullBlock();
  PutField(lines[4], 38, kBracketScratch);  // horse 5
  PutField(lines[4], 44, kBracketScratch);
  PutField(lines[4], 51, kBracketScratch);
  PutField(lines[7], 61, kBracketScratch);  // horse 17
  PutField(lines[0], 3, kBracketScratch);   // pair 1-1
  PutField(lines[1], 3, "     ");           // pair 1-2
  lines.push_back(kOpenerLine);
  Read(lines);
  const RaceOddsTables& t = run_.tables;
  EXPECT_EQ(t.parsed_win_odds[5], 0);
  EXPECT_EQ(t.win_odds_text[5], "");  // the writer has cleared it
  EXPECT_EQ(HorseRecord(5), " 5" + std::string(kHorseScratch));
  EXPECT_EQ(HorseRecord(17), "17" + std::string(kHorseScratch));
  EXPECT_EQ(Pair(1, 1).number, 0);
  EXPECT_EQ(Pair(1, 1).text, kBracketScratch);
  EXPECT_EQ(Pair(1, 2).text, "     ");
  EXPECT_EQ(BracketField(1), kBracketScratch);
  EXPECT_EQ(BracketField(2), "     ");
}

struct RunnerCase {
  const char* label;
  std::vector<const char*> left;   // bytes 36-37 of horse rows 1, 2, ...
  std::vector<const char*> right;  // bytes 58-59
  float runner_count;
};

class RunnerCountTest : public BracketWinPlaceBlockTest,
                        public testing::WithParamInterface<RunnerCase> {};

TEST_P(RunnerCountTest, LastNumberOfTheRows) {
  const RunnerCase& c = GetParam();
  std::vector<std::string> lines(10, std::string(78, ' '));
  for (size_t i = 0; i < c.left.size(); ++i) PutField(lines[i], 36, c.left[i]);
  for (size_t i = 0; i < c.right.size(); ++i) PutField(lines[i], 58, c.right[i]);
  lines.push_back(kOpenerLine);
  run_.tables.runner_count = 7;  // every block starts from 0
  Read(lines);
  EXPECT_EQ(run_.tables.runner_count, c.runner_count);
}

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
        RunnerCase{"none", {}, {}, 0}),
    [](const testing::TestParamInfo<RunnerCase>& info) { return std::string(info.param.label); });

TEST_F(BracketWinPlaceBlockTest, OpenerAsLineNineEndsTheBlockAfterItsRows) {
  std::vector<std::string> lines = FullBlock();
  lines.resize(9);
  PutField(lines[8], 80, kQuinellaOpener);
  lines.push_back("next");
  Read(lines);
  EXPECT_EQ(Pair(7, 7).number, static_cast<float>(PairValue(7, 7)));  // grid row 9
  EXPECT_EQ(run_.tables.parsed_win_odds[18], 118);                    // horse row 9
  for (auto [a, b] : {std::pair{8, 8}, {7, 8}, {6, 8}, {5, 8}}) {
    EXPECT_EQ(Pair(a, b).number, 0) << a << "-" << b;
    EXPECT_EQ(Pair(a, b).text, "") << a << "-" << b;
  }
  EXPECT_EQ(BracketField(36), "     ");
  EXPECT_EQ(run_.block_line, lines[8]);
  EXPECT_EQ(run_.source.ReadLine(), "next");
}

TEST_F(BracketWinPlaceBlockTest, BlockEnds) {
  struct {
    const char* label;
    std::vector<std::string> after;  // lines after the ten grid rows
    size_t end_line;                 // index in `after` of the line that ends the block
    bool rest;                       // a line is left for the scan loop
  } cases[] = {
      {"opener", {kOpenerLine, "x"}, 0, true},
      {"current", {kCurrentLine, "x"}, 0, true},
      {"lines in between", {" 99.9  99.9  99.9", std::string(90, '8'), kOpenerLine, "x"}, 2, true},
      {"end of file", {}, 0, false},
      {"end of file after more lines", {"a", "b"}, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> lines = FullBlock();
    lines.insert(lines.end(), c.after.begin(), c.after.end());
    Read(lines);
    std::string end_line = c.after.empty() ? lines[9] : c.after[c.end_line];
    EXPECT_EQ(run_.block_line, end_line);
    EXPECT_EQ(run_.source.AtEnd(), !c.rest);
    EXPECT_EQ(run_.tables.runner_count, 18);
    ASSERT_EQ(file_.size(), 711u);
    EXPECT_EQ(BracketField(36), FormatValue("%5.1f", PairValue(8, 8)));
  }
}

TEST_F(BracketWinPlaceBlockTest, MarkersInUnreadBytesStillEndTheBlock) {
  std::vector<std::string> lines = FullBlock();
  lines.resize(4);
  PutField(lines[3], 32, kCurrentMarker);  // bytes 32-35 of grid row 4
  lines.push_back("next");
  Read(lines);
  EXPECT_EQ(run_.block_line, lines[3]);
  EXPECT_EQ(Pair(4, 7).number, static_cast<float>(PairValue(4, 7)));  // row 4 was still read
  EXPECT_EQ(Pair(1, 5).number, 0);
}

TEST_F(BracketWinPlaceBlockTest, EmptyAndShortLinesAreRowsLikeAnyOther) {
  std::vector<std::string> lines = FullBlock();
  lines[1] = "";           // grid row 2, horse row 2
  lines[2] = "   13.5 2";  // pair 1-3 whole, pair 2-4 cut to nothing
  lines[3] = "   1";       // pair 1-4 cut short
  lines.push_back(kOpenerLine);
  Read(lines);
  const RaceOddsTables& t = run_.tables;
  EXPECT_EQ(Pair(1, 2).text, "");
  EXPECT_EQ(Pair(1, 2).number, 0);
  EXPECT_EQ(t.parsed_win_odds[2], 0);
  EXPECT_EQ(t.parsed_win_odds[11], 0);
  EXPECT_EQ(Pair(1, 3).text, " 13.5");
  EXPECT_EQ(Pair(2, 4).text, "");
  EXPECT_EQ(Pair(1, 4).text, " 1");
  EXPECT_EQ(Pair(1, 4).number, 1);
  EXPECT_EQ(Pair(1, 5).number, static_cast<float>(PairValue(1, 5)));  // row 5 is line 5
  EXPECT_EQ(BracketField(2), "     ");
  EXPECT_EQ(BracketField(4), "  1.0");
  EXPECT_EQ(HorseRecord(2), std::string(17, ' '));
}

TEST_F(BracketWinPlaceBlockTest, MarkerAsLastLineIsInputPastEnd) {
  try {
    Read({});
    ADD_FAILURE();
  } catch (const RunError& e) {
    EXPECT_EQ(e.error_number(), kInputPastEnd);
  }
  EXPECT_TRUE(folder_.Names().empty());
}

TEST_F(BracketWinPlaceBlockTest, FieldBeyondSinglePrecisionIsOverflow) {
  std::vector<std::string> lines = FullBlock();
  PutField(lines[2], 61, "9E99 ");  // win odds of horse 12
  lines.push_back(kOpenerLine);
  try {
    Read(lines);
    ADD_FAILURE();
  } catch (const RunError& e) {
    EXPECT_EQ(e.error_number(), kOverflow);
  }
  EXPECT_TRUE(folder_.Names().empty());
}

}  // namespace
}  // namespace torvik2pat
