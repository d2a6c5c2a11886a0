#include "odds/bracket_win_place_block.h"

#include <string>

#include "base/fields.h"
#include "base/texts.h"
#include "odds/leading_number.h"
#include "odds/source_reader.h"

namespace torvik2pat {
namespace {

struct BracketPair {
  int a = 0;  // 0: the cell is not read
  int b = 0;
};

constexpr int kGridRows = 10;
constexpr int kGridColumns = 4;
constexpr int kGridFieldWidth = 5;
constexpr int kGridColumnAt[kGridColumns] = {3, 11, 19, 27};

// Which bracket pair each grid cell holds. Column c lists bracket c with c to
// 8 from the top; below its unread cell it goes on with bracket 9 - c.
// clang-format off
constexpr BracketPair kBracketGrid[kGridRows][kGridColumns] = {
    {{1, 1}, {2, 2}, {3, 3}, {4, 4}},
    {{1, 2}, {2, 3}, {3, 4}, {4, 5}},
    {{1, 3}, {2, 4}, {3, 5}, {4, 6}},
    {{1, 4}, {2, 5}, {3, 6}, {4, 7}},
    {{1, 5}, {2, 6}, {3, 7}, {4, 8}},
    {{1, 6}, {2, 7}, {3, 8}, {}},
    {{1, 7}, {2, 8}, {}, {5, 5}},
    {{1, 8}, {}, {6, 6}, {5, 6}},
    {{}, {7, 7}, {6, 7}, {5, 7}},
    {{8, 8}, {7, 8}, {6, 8}, {5, 8}},
};
// clang-format on

// One side of a horse row: horse h on the left, h + 9 on the right.
struct HorseSide {
  int number_at;  // 2 bytes, feeds only the runner count
  int win_at;     // 5 bytes each from here on
  int place_low_at;
  int place_high_at;
  int horse_offset;
};

constexpr int kHorseRows = 9;
constexpr int kNumberWidth = 2;
constexpr int kOddsWidth = 5;
constexpr HorseSide kLeftSide = {36, 38, 44, 51, 0};
constexpr HorseSide kRightSide = {58, 61, 67, 74, 9};

void ReadGridRow(RaceOddsTables& t, std::string_view line, int row) {
  for (int column = 0; column < kGridColumns; ++column) {
    const BracketPair& pair = kBracketGrid[row - 1][column];
    if (pair.a == 0) continue;
    std::string_view field = CutField(line, kGridColumnAt[column], kGridFieldWidth);
    OddsEntry& entry = t.bracket_matrix[pair.a][pair.b];
    entry.text = field;
    entry.number = ParseLeadingNumber(field);
  }
}

void ReadHorseSide(RaceOddsTables& t, std::string_view line, int row, const HorseSide& side) {
  const int horse = row + side.horse_offset;
  std::string_view win = CutField(line, side.win_at, kOddsWidth);
  t.win_odds_text[horse] = win;
  t.parsed_win_odds[horse] = ParseLeadingNumber(win);
  t.parsed_place_odds_low[horse] =
      ParseLeadingNumber(CutField(line, side.place_low_at, kOddsWidth));
  t.parsed_place_odds_high[horse] =
      ParseLeadingNumber(CutField(line, side.place_high_at, kOddsWidth));
}

// The right-hand number of the last row that has one; in a race of nine or
// fewer, the left-hand one. A left number never lowers a count of 10 or more.
void CountRunners(RaceOddsTables& t, std::string_view line) {
  float right = ParseLeadingNumber(CutField(line, kRightSide.number_at, kNumberWidth));
  if (right > 0) {
    t.runner_count = right;
    return;
  }
  if (t.runner_count < 10) {
    float left = ParseLeadingNumber(CutField(line, kLeftSide.number_at, kNumberWidth));
    if (left > 0) t.runner_count = left;
  }
}

}  // namespace

BracketBlockEnd ReadBracketWinPlaceBlock(SourceReader& source, RaceOddsTables& t) {
  t.touched = true;
  int grid_row = 1;
  int horse_row = 1;
  int lines = 0;
  t.runner_count = 0;
  BracketBlockEnd end;
  for (;;) {
    const std::string& line = source.ReadLine();
    ++lines;
    // A grid row the source may have lost the end of: as if it were missing.
    const bool cut_row = grid_row <= kGridRows && source.last_line_cut();
    if (grid_row <= kGridRows) ReadGridRow(t, line, grid_row++);
    if (horse_row <= kHorseRows) {
      ReadHorseSide(t, line, horse_row, kLeftSide);
      ReadHorseSide(t, line, horse_row, kRightSide);
      CountRunners(t, line);
      ++horse_row;
    }
    if (cut_row) {
      end = BracketBlockEnd::kCutOff;
      break;
    }
    if (FindText(line, kQuinellaOpener) > 0) {
      end = BracketBlockEnd::kQuinellaFollows;
      break;
    }
    if (FindText(line, kCurrentMarker) > 0) {
      end = BracketBlockEnd::kEnded;
      break;
    }
    if (source.AtEnd()) {
      end = lines < kGridRows ? BracketBlockEnd::kCutOff : BracketBlockEnd::kEnded;
      break;
    }
  }

  for (int i = 1; i <= kHorses; ++i) {
    t.win_odds[i] = t.parsed_win_odds[i];
    t.place_odds_low[i] = t.parsed_place_odds_low[i];
    t.place_odds_high[i] = t.parsed_place_odds_high[i];
  }
  for (int n = 1; n <= kBracketPairs; ++n) {
    const OddsPair pair = kBracketPairOf[static_cast<size_t>(n)];
    t.bracket_list[n] = t.bracket_matrix[pair.first][pair.second];
  }
  return end;
}

}  // namespace torvik2pat
