#include "odds/quinella_block.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "run/file_system.h"
#include "run/run.h"
#include "run/run_driver.h"
#include "run/run_error.h"
#include "base/texts.h"
#include "run/screen_texts.h"
#include "support/scratch_folder.h"
#include "support/source_lines.h"
#include "support/test_console.h"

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

class QuinellaBlockTest : public testing::Test {
 protected:
  QuinellaBlockTest() {
    run_.race_header.meeting = "5";
    run_.race_header.course = std::string(kHanshin);
    run_.race_header.day = "2";
    run_.race_header.race_number = 9;
  }

  void Read(float runner_count, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    run_.source.OpenBytes(bytes);
    run_.tables.runner_count = runner_count;
    ReadQuinellaBlock(run_);
    file_ = folder_.ReadFile("uo-09209.jra");
  }
  std::string Field(int i, int j) const {
    return file_.substr(128 + 15 + 6 * (ListEntry(i, j) - 1), 6);
  }
  const OddsEntry& Pair(int i, int j) const { return run_.tables.quinella_matrix[i][j]; }

  ScratchFolder folder_;
  TestConsole console_;
  PosixFileSystem files_;
  torvik2pat::Run run_{console_, files_};
  std::string file_;
};

TEST_F(QuinellaBlockTest, EveryPairFromItsOwnPosition) {
  // Unread bytes and cells hold "8"s.
  std::vector<std::string> lines = QuinellaRows(PairField, '8');
  lines.push_back("after row 24: read, not parsed " + PairField(1, 2));
  lines.push_back(kEndLine);
  lines.push_back("next");
  Read(18, lines);

  for (int i = 1; i < 18; ++i) {
    for (int j = i + 1; j <= 18; ++j) {
      EXPECT_EQ(Pair(i, j).number, static_cast<float>(PairValue(i, j))) << i << "-" << j;
      EXPECT_EQ(Pair(i, j).text, PairField(i, j)) << i << "-" << j;
      EXPECT_EQ(run_.tables.quinella_list[ListEntry(i, j)].text, PairField(i, j)) << i << "-" << j;
    }
  }
  ASSERT_EQ(file_.size(), 1062u);
  EXPECT_EQ(file_.substr(128 + 13, 2), "18");
  for (int i = 1; i < 18; ++i) {
    for (int j = i + 1; j <= 18; ++j) EXPECT_EQ(Field(i, j), PairField(i, j)) << i << "-" << j;
  }
  EXPECT_EQ(run_.source.ReadLine(), "next");
  EXPECT_EQ(console_.screen.color(), kWhite);
}

TEST_F(QuinellaBlockTest, RowsBeyondTheRunnerCount) {
  struct {
    float runner_count;
    bool rows_20_21;
    bool row_24;
  } cases[] = {{8, false, false}, {16, false, false}, {17, true, false}, {18, true, true}};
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
        EXPECT_EQ(Field(i, j), c.rows_20_21 ? PairField(i, j) : "      ") << i << "-" << j;
      }
    }
    EXPECT_EQ(Pair(17, 18).text, c.row_24 ? PairField(17, 18) : "");
    EXPECT_EQ(Field(17, 18), c.row_24 ? PairField(17, 18) : "      ");
    ResetRaceTables(run_);
  }
}

TEST_F(QuinellaBlockTest, EndLineAsRow15IsParsedFirst) {
  std::vector<std::string> lines = QuinellaRows(PairField);
  lines.resize(15);
  PutField(lines[14], 85, "===");
  lines.push_back("next");
  Read(18, lines);
  for (auto [i, j] : {std::pair{1, 16}, {2, 17}, {3, 18}, {11, 12}, {10, 12}, {9, 12}}) {
    EXPECT_EQ(Pair(i, j).number, static_cast<float>(PairValue(i, j))) << i << "-" << j;
  }
  EXPECT_EQ(Pair(1, 17).number, 0);  // row 16, never reached
  EXPECT_EQ(Pair(9, 13).text, "");
  EXPECT_EQ(Field(1, 17), "      ");
  EXPECT_EQ(run_.source.ReadLine(), "next");
}

TEST_F(QuinellaBlockTest, EndOfFileWithoutEndLine) {
  std::vector<std::string> lines = QuinellaRows(PairField);
  lines.resize(5);
  Read(18, lines);
  EXPECT_EQ(Pair(1, 6).number, static_cast<float>(PairValue(1, 6)));  // the last line, row 5
  EXPECT_EQ(Pair(1, 7).number, 0);
  EXPECT_TRUE(run_.source.AtEnd());
  ASSERT_EQ(file_.size(), 1062u);
  EXPECT_EQ(Field(1, 6), PairField(1, 6));
}

TEST_F(QuinellaBlockTest, FieldTexts) {
  std::vector<std::string> lines = QuinellaRows([](int i, int j) -> std::string {
    if (i == 1 && j == 2) return std::string(kQuinellaScratch);
    if (i == 1 && j == 3) return " \xC4\xD8\xB9\xBC ";  // the mark placed otherwise
    if (i == 2 && j == 3) return "   2.5";
    if (i == 3 && j == 4) return "      ";
    if (i == 4 && j == 5) return "\x82\x50\x82\x51\x81\x44";  // １２． in full width
    return PairField(i, j);
  });
  lines[0].resize(73);  // pair 8-9 at byte 74 gets nothing
  lines.push_back(kEndLine);
  Read(18, lines);
  EXPECT_EQ(Pair(1, 2).number, 0);
  EXPECT_EQ(Pair(1, 2).text, kQuinellaScratch);
  EXPECT_EQ(Field(1, 2), kQuinellaScratch);
  EXPECT_EQ(Field(1, 3), "      ");
  EXPECT_EQ(Pair(2, 3).number, 2.5f);
  EXPECT_EQ(Field(2, 3), "   2.5");
  EXPECT_EQ(Pair(3, 4).number, 0);
  EXPECT_EQ(Field(3, 4), "      ");
  EXPECT_EQ(Pair(4, 5).number, 12);
  EXPECT_EQ(Pair(8, 9).text, "");
  EXPECT_EQ(Field(8, 9), "      ");
}

TEST_F(QuinellaBlockTest, OpenerAsLastLineIsInputPastEnd) {
  try {
    Read(18, {});
    ADD_FAILURE();
  } catch (const RunError& e) {
    EXPECT_EQ(e.error_number(), kInputPastEnd);
  }
  EXPECT_TRUE(folder_.Names().empty());
}

// A race of `runners` from its header line to its "===" line; pair fields
// from `field`.
std::vector<std::string> Race(const std::string& race_number, int runners, const FieldOf& field) {
  RaceHeaderFields header;
  header.course = std::string(kNakayama);
  header.race_number = race_number;
  std::vector<std::string> lines = {MakeRaceHeaderLine(header), "  -\x82\x50-"};
  for (int row = 1; row <= 10; ++row) {
    std::string line(78, ' ');
    if (row <= 9 && row <= runners) PutField(line, 36, FormatValue("%2.0f", row));
    if (row <= 9 && row + 9 <= runners) PutField(line, 58, FormatValue("%2.0f", row + 9));
    lines.push_back(line);
  }
  lines.push_back(std::string(kQuinellaOpener));
  for (const std::string& row : QuinellaRows(field)) lines.push_back(row);
  lines.push_back(kEndLine);
  return lines;
}

TEST(QuinellaResetTest, SmallerRaceAfterAScratchedHorse17) {
  ScratchFolder folder;
  TestConsole console;
  PosixFileSystem files;
  torvik2pat::Run run(console, files);

  std::vector<std::string> lines = Race("10", 18, [](int i, int j) {
    return i == 17 || j == 17 ? std::string(kQuinellaScratch) : PairField(i, j);
  });
  // The 16-runner race prints rows 1 to 19 only, blank beyond its horses.
  std::vector<std::string> second = Race(
      "11", 16, [](int i, int j) { return j <= 16 ? PairField(i, j) : std::string("      "); });
  second.erase(second.end() - 6, second.end() - 1);  // rows 20-24
  lines.insert(lines.end(), second.begin(), second.end());
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  run.source.OpenBytes(bytes);
  ScanSource(run);

  std::string first = folder.ReadFile("uo-06810.jra");
  std::string file = folder.ReadFile("uo-06811.jra");
  ASSERT_EQ(first.size(), 1062u);
  ASSERT_EQ(file.size(), 1062u);
  auto field = [](const std::string& f, int i, int j) {
    return f.substr(143 + 6 * (ListEntry(i, j) - 1), 6);
  };
  EXPECT_EQ(field(first, 9, 17), kQuinellaScratch);
  EXPECT_EQ(field(first, 17, 18), kQuinellaScratch);
  EXPECT_EQ(file.substr(141, 2), "16");
  for (int i = 1; i <= 16; ++i) {
    EXPECT_EQ(field(file, i, 17), "      ") << i;
    EXPECT_EQ(field(file, i, 18), "      ") << i;
  }
  EXPECT_EQ(field(file, 17, 18), "      ");
  EXPECT_EQ(field(file, 15, 16), PairField(15, 16));
  EXPECT_EQ(run.tables.quinella_matrix[9][17].text, "");
}

}  // namespace
}  // namespace torvik2pat
