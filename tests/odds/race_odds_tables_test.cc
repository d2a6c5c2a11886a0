#include "odds/race_odds_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "odds/bracket_win_place_block.h"
#include "odds/quinella_block.h"
#include "odds/source_reader.h"
#include "support/source_lines.h"

namespace torvik2pat {
namespace {

// Every number of every table, slot 0 included, is 7 and every text "text".
void FillEverything(RaceOddsTables& t) {
  for (int h = 0; h <= kHorses; ++h) {
    t.parsed_win_odds[h] = t.parsed_place_odds_low[h] = t.parsed_place_odds_high[h] = 7;
    t.win_odds[h] = t.place_odds_low[h] = t.place_odds_high[h] = 7;
    t.win_odds_text[h] = "text";
    for (int j = 0; j <= kHorses; ++j) t.quinella_matrix[h][j] = {7, "text"};
  }
  for (int a = 0; a <= kBrackets; ++a) {
    for (int b = 0; b <= kBrackets; ++b) t.bracket_matrix[a][b] = {7, "text"};
  }
  for (OddsEntry& entry : t.bracket_list) entry = {7, "text"};
  for (OddsEntry& entry : t.quinella_list) entry = {7, "text"};
  t.runner_count = 7;
}

// Every entry from 1 on that the reset covers reads cleared.
void ExpectCleared(const RaceOddsTables& t) {
  for (int h = 1; h <= kHorses; ++h) {
    EXPECT_EQ(t.parsed_win_odds[h], 0) << h;
    EXPECT_EQ(t.parsed_place_odds_low[h], 0) << h;
    EXPECT_EQ(t.parsed_place_odds_high[h], 0) << h;
    EXPECT_EQ(t.win_odds[h], 0) << h;
    EXPECT_EQ(t.place_odds_low[h], 0) << h;
    EXPECT_EQ(t.place_odds_high[h], 0) << h;
    EXPECT_EQ(t.win_odds_text[h], "") << h;
    for (int j = 1; j <= kHorses; ++j) {
      EXPECT_EQ(t.quinella_matrix[h][j].number, 0) << h << "-" << j;
      EXPECT_EQ(t.quinella_matrix[h][j].text, "") << h << "-" << j;
    }
  }
  for (int a = 1; a <= kBrackets; ++a) {
    for (int b = 1; b <= kBrackets; ++b) {
      EXPECT_EQ(t.bracket_matrix[a][b].number, 0) << a << "-" << b;
      EXPECT_EQ(t.bracket_matrix[a][b].text, "") << a << "-" << b;
    }
  }
  for (int k = 1; k <= kBracketPairs; ++k) EXPECT_EQ(t.bracket_list[k].number, 0) << k;
  for (int k = 1; k <= kHorsePairs; ++k) EXPECT_EQ(t.quinella_list[k].number, 0) << k;
}

TEST(ResetRaceTablesTest, ClearsEveryCoveredEntryAndNothingElse) {
  RaceOddsTables t;
  t.touched = true;
  FillEverything(t);
  ResetRaceTables(t);
  ExpectCleared(t);
  // Left as they are: slot 0, the texts of both lists, the runner count.
  EXPECT_EQ(t.win_odds[0], 7);
  EXPECT_EQ(t.parsed_win_odds[0], 7);
  EXPECT_EQ(t.win_odds_text[0], "text");
  EXPECT_EQ(t.quinella_matrix[0][5].text, "text");
  EXPECT_EQ(t.quinella_matrix[5][0].number, 7);
  EXPECT_EQ(t.bracket_matrix[0][0].text, "text");
  EXPECT_EQ(t.bracket_list[0].number, 7);
  EXPECT_EQ(t.quinella_list[0].number, 7);
  for (int k = 1; k <= kBracketPairs; ++k) EXPECT_EQ(t.bracket_list[k].text, "text") << k;
  for (int k = 1; k <= kHorsePairs; ++k) EXPECT_EQ(t.quinella_list[k].text, "text") << k;
  EXPECT_EQ(t.runner_count, 7);
}

std::string Join(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// A race's bracket and win/place block and quinella block, every field
// holding `value`, 18 runners.
std::vector<std::string> Blocks(const std::string& value) {
  std::vector<std::string> lines;
  for (int row = 1; row <= 10; ++row) {
    std::string line(84, ' ');
    for (int at : {3, 11, 19, 27, 38, 44, 51, 61, 67, 74}) PutField(line, at, value);
    if (row <= 9) {
      PutField(line, 36, FormatValue("%2.0f", row));
      PutField(line, 58, FormatValue("%2.0f", row + 9));
    }
    lines.push_back(line);
  }
  lines.push_back("\x82\x50\x94\xD4");  // "１番"
  for (int row = 1; row <= 24; ++row) {
    std::string line(84, ' ');
    for (int at = 4; at <= 74; at += 10) PutField(line, at, " " + value);
    lines.push_back(line);
  }
  lines.push_back("===");
  return lines;
}

// Each race starts from cleared tables: the readers mark what they wrote,
// and the reset after them clears it, race after race.
TEST(ResetRaceTablesTest, ClearsWhatTheReadersWroteRaceAfterRace) {
  std::vector<std::string> lines = Blocks("  2.5");
  std::vector<std::string> second = Blocks("  3.5");
  lines.insert(lines.end(), second.begin(), second.end());
  SourceReader source = SourceReader::FromBytes(Join(lines));
  RaceOddsTables t;
  for (float value : {2.5f, 3.5f}) {
    SCOPED_TRACE(value);
    ReadBracketWinPlaceBlock(source, t);
    ReadQuinellaBlock(source, t);
    ASSERT_EQ(t.bracket_matrix[8][8].number, value);
    ASSERT_EQ(t.quinella_matrix[17][18].number, value);
    ASSERT_EQ(t.win_odds[18], value);
    ResetRaceTables(t);
    ExpectCleared(t);
    EXPECT_EQ(t.runner_count, 18);
    // A line outside any block: nothing to clear, nothing changes.
    ResetRaceTables(t);
    ExpectCleared(t);
  }
  EXPECT_TRUE(source.AtEnd());
}

// A block shorter than the ten grid rows after a full one: the pairs it
// does not reach are cleared, not left from the race before.
TEST(ResetRaceTablesTest, ShortBlockAfterAFullOne) {
  std::vector<std::string> lines = Blocks("  2.5");
  lines.resize(11);  // the bracket and win/place block and its "１番" line
  std::vector<std::string> short_block = Blocks("  4.5");
  short_block.resize(3);
  PutField(short_block.back(), 80, "\x8C\xBB\x8D\xDD");  // "現在" on line 3
  lines.insert(lines.end(), short_block.begin(), short_block.end());
  SourceReader source = SourceReader::FromBytes(Join(lines));
  RaceOddsTables t;
  ReadBracketWinPlaceBlock(source, t);
  ResetRaceTables(t);
  EXPECT_EQ(ReadBracketWinPlaceBlock(source, t), BracketBlockEnd::kEnded);
  EXPECT_EQ(t.bracket_matrix[1][3].number, 4.5f);  // grid row 3
  EXPECT_EQ(t.bracket_matrix[1][4].number, 0);     // grid row 4, not reached
  EXPECT_EQ(t.bracket_matrix[1][4].text, "");
  EXPECT_EQ(t.bracket_matrix[8][8].text, "");
  EXPECT_EQ(t.bracket_list[36].text, "");
  EXPECT_EQ(t.win_odds[3], 4.5f);
  EXPECT_EQ(t.win_odds[4], 0);
  EXPECT_EQ(t.win_odds_text[4], "");
  EXPECT_EQ(t.win_odds[13], 0);
  EXPECT_EQ(t.runner_count, 12);
}

// Both lists in the order their pairs are written to the target files.
TEST(ListOrderTest, PairsOfTheEntries) {
  std::vector<std::pair<int, int>> brackets, expected_brackets;
  for (int n = 1; n <= kBracketPairs; ++n) {
    brackets.emplace_back(BracketPairOfEntry(n).first, BracketPairOfEntry(n).second);
  }
  for (int a = 1; a <= 8; ++a) {
    for (int b = a; b <= 8; ++b) expected_brackets.emplace_back(a, b);
  }
  EXPECT_EQ(brackets, expected_brackets);
  std::vector<std::pair<int, int>> horses, expected_horses;
  for (int n = 1; n <= kHorsePairs; ++n) {
    horses.emplace_back(QuinellaPairOfEntry(n).first, QuinellaPairOfEntry(n).second);
  }
  for (int i = 1; i <= 18; ++i) {
    for (int j = i + 1; j <= 18; ++j) expected_horses.emplace_back(i, j);
  }
  EXPECT_EQ(horses, expected_horses);
  // A few entries as the files hold them.
  EXPECT_EQ(BracketPairOfEntry(9).first, 2);
  EXPECT_EQ(BracketPairOfEntry(9).second, 2);
  EXPECT_EQ(BracketPairOfEntry(36).first, 8);
  EXPECT_EQ(QuinellaPairOfEntry(18).first, 2);
  EXPECT_EQ(QuinellaPairOfEntry(18).second, 3);
  EXPECT_EQ(QuinellaPairOfEntry(153).first, 17);
  EXPECT_EQ(QuinellaPairOfEntry(153).second, 18);
}

}  // namespace
}  // namespace torvik2pat
