/*
 * Turns the quinella grid of a race into a matrix and then a flat list. A constant grid says which
 * horse pair stands in each cell of each row, and the runner count left in the tables by an
 * earlier block decides how many rows are parsed. That count must therefore be set before
 * ReadQuinellaBlock runs. Lines are parsed by position alone, and the same lines are also checked
 * for headers and markers of another race, which are reported to the caller and do not stop the
 * reading.
 */
#include "odds/quinella_block.h"

#include <iterator>
#include <string>

#include "base/fields.h"
#include "base/texts.h"
#include "odds/leading_number.h"
#include "odds/race_header.h"
#include "odds/source_reader.h"

namespace torvik2pat {
namespace {

struct HorsePair {
  int i = 0;  // 0: the cell is not read
  int j = 0;
};

// When a row is parsed. A row that is not parsed stops the row number, so
// every later line of the block is passed over too.
enum class RowRule { kAlways, kOver16, kOnly18 };

// A row that lists fewer than eight cells leaves the rest as {0, 0}, so row 24 reads only 17-18 in
// its first column.
struct QuinellaRow {
  RowRule rule;
  HorsePair cells[8];
};

constexpr int kFieldWidth = 6;
// Cells start 10 apart and are 6 wide: the first covers positions 4 to 9, and 10 to 13 are not
// read.
constexpr int kCellAt[8] = {4, 14, 24, 34, 44, 54, 64, 74};

// Column k lists horse k with each higher horse from row 1 down; after two
// unread rows it goes on with horse 17 - k from row 21 - k. Rows 22 and 23
// hold nothing, row 24 the last pair.
// clang-format off
constexpr QuinellaRow kQuinellaGrid[] = {
    {RowRule::kAlways, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}}},
    {RowRule::kAlways, {{1, 3}, {2, 4}, {3, 5}, {4, 6}, {5, 7}, {6, 8}, {7, 9}, {8, 10}}},
    {RowRule::kAlways, {{1, 4}, {2, 5}, {3, 6}, {4, 7}, {5, 8}, {6, 9}, {7, 10}, {8, 11}}},
    {RowRule::kAlways, {{1, 5}, {2, 6}, {3, 7}, {4, 8}, {5, 9}, {6, 10}, {7, 11}, {8, 12}}},
    {RowRule::kAlways, {{1, 6}, {2, 7}, {3, 8}, {4, 9}, {5, 10}, {6, 11}, {7, 12}, {8, 13}}},
    {RowRule::kAlways, {{1, 7}, {2, 8}, {3, 9}, {4, 10}, {5, 11}, {6, 12}, {7, 13}, {8, 14}}},
    {RowRule::kAlways, {{1, 8}, {2, 9}, {3, 10}, {4, 11}, {5, 12}, {6, 13}, {7, 14}, {8, 15}}},
    {RowRule::kAlways, {{1, 9}, {2, 10}, {3, 11}, {4, 12}, {5, 13}, {6, 14}, {7, 15}, {8, 16}}},
    {RowRule::kAlways, {{1, 10}, {2, 11}, {3, 12}, {4, 13}, {5, 14}, {6, 15}, {7, 16}, {8, 17}}},
    {RowRule::kAlways, {{1, 11}, {2, 12}, {3, 13}, {4, 14}, {5, 15}, {6, 16}, {7, 17}, {8, 18}}},
    {RowRule::kAlways, {{1, 12}, {2, 13}, {3, 14}, {4, 15}, {5, 16}, {6, 17}, {7, 18}, {}}},
    {RowRule::kAlways, {{1, 13}, {2, 14}, {3, 15}, {4, 16}, {5, 17}, {6, 18}, {}, {}}},
    {RowRule::kAlways, {{1, 14}, {2, 15}, {3, 16}, {4, 17}, {5, 18}, {}, {}, {9, 10}}},
    {RowRule::kAlways, {{1, 15}, {2, 16}, {3, 17}, {4, 18}, {}, {}, {10, 11}, {9, 11}}},
    {RowRule::kAlways, {{1, 16}, {2, 17}, {3, 18}, {}, {}, {11, 12}, {10, 12}, {9, 12}}},
    {RowRule::kAlways, {{1, 17}, {2, 18}, {}, {}, {12, 13}, {11, 13}, {10, 13}, {9, 13}}},
    {RowRule::kAlways, {{1, 18}, {}, {}, {13, 14}, {12, 14}, {11, 14}, {10, 14}, {9, 14}}},
    {RowRule::kAlways, {{}, {}, {14, 15}, {13, 15}, {12, 15}, {11, 15}, {10, 15}, {9, 15}}},
    {RowRule::kAlways, {{}, {15, 16}, {14, 16}, {13, 16}, {12, 16}, {11, 16}, {10, 16}, {9, 16}}},
    {RowRule::kOver16, {{16, 17}, {15, 17}, {14, 17}, {13, 17}, {12, 17}, {11, 17}, {10, 17}, {9, 17}}},
    {RowRule::kOver16, {{16, 18}, {15, 18}, {14, 18}, {13, 18}, {12, 18}, {11, 18}, {10, 18}, {9, 18}}},
    {RowRule::kAlways, {}},
    {RowRule::kAlways, {}},
    {RowRule::kOnly18, {{17, 18}}},
};
// clang-format on

constexpr int kQuinellaRows = static_cast<int>(std::size(kQuinellaGrid));

// Rows count from 1. The false for a row past the grid is what ends the loop in LastRowNeeded for
// 18 runners.
bool IsRowParsed(int row, float runner_count) {
  if (row > kQuinellaRows) return false;
  switch (kQuinellaGrid[row - 1].rule) {
    case RowRule::kAlways:
      return true;
    case RowRule::kOver16:
      return runner_count > 16;
    case RowRule::kOnly18:
      return runner_count == kHorses;
  }
  return false;
}

void ReadQuinellaRow(RaceOddsTables& t, std::string_view line, int row) {
  const QuinellaRow& grid_row = kQuinellaGrid[row - 1];
  for (int column = 0; column < 8; ++column) {
    const HorsePair& pair = grid_row.cells[column];
    if (pair.i == 0) continue;
    std::string_view field = CutField(line, kCellAt[column], kFieldWidth);
    OddsEntry& entry = t.quinella_matrix[pair.i][pair.j];
    entry.text = field;
    entry.number = ParseLeadingNumber(field);
  }
}

}  // namespace

// The last row is not simply that of the highest pair of horse 1: with 10 runners 1-10 is in row
// 9, but 9-10 is in row 13, so 13 is returned.
int LastRowNeeded(float runner_count) {
  // The range is tested first, so the conversion to int is only made for values that fit.
  const bool whole = runner_count >= 2 && runner_count <= kHorses &&
                     runner_count == static_cast<float>(static_cast<int>(runner_count));
  const int n = whole ? static_cast<int>(runner_count) : kHorses;
  int last = 0;
  // Stops at the first unparsed row, as the reader does: a count of 0 takes n as 18 yet gives 19,
  // since row 20 needs more than 16 runners.
  for (int row = 1; IsRowParsed(row, runner_count); ++row) {
    for (const HorsePair& pair : kQuinellaGrid[row - 1].cells) {
      if (pair.i != 0 && pair.j <= n) last = row;
    }
  }
  return last;
}

QuinellaBlockEnd ReadQuinellaBlock(SourceReader& source, RaceOddsTables& t) {
  // Set before anything is written, so that a reset still clears the tables if a later line raises
  // an error.
  t.touched = true;
  QuinellaBlockEnd end;
  int row = 1;
  bool closed = false;
  const int last_needed = LastRowNeeded(t.runner_count);
  for (;;) {
    const std::string& line = source.ReadLine();
    if (IsRowParsed(row, t.runner_count)) {
      // A needed row the source may have lost the end of: as if it were
      // missing.
      if (row <= last_needed && source.last_line_cut()) end.cut_off = true;
      // The row number moves on only here. With 16 runners it stays at 20, and later lines are
      // only searched for headers, markers and the end.
      ReadQuinellaRow(t, line, row++);
    }
    if (IsRaceHeaderLine(line)) {
      end.overrun.push_back({source.line_number(), CutRaceHeader(line)});
    } else if (FindText(line, kBlockMarker) > 0) {
      end.overrun.push_back({source.line_number(), std::nullopt});
    }
    // Tested after the line was handled as a row, so a closing line that comes while rows are
    // still due counts as one.
    if (FindText(line, kQuinellaEnd) > 0) {
      closed = true;
      break;
    }
    if (source.AtEnd()) break;
  }
  // Here row is the next one to parse: for 8 runners (last needed row 7), six parsed rows leave it
  // at 7, cut off, and seven leave it at 8. A block closed by its end line is not judged by its
  // row count.
  if (!closed && row <= last_needed) end.cut_off = true;

  // Pairs whose cells were not read are copied too, with whatever the matrix holds for them, so no
  // list entry keeps a previous race's text.
  for (int n = 1; n <= kHorsePairs; ++n) {
    const OddsPair pair = kQuinellaPairOf[static_cast<size_t>(n)];
    t.quinella_list[n] = t.quinella_matrix[pair.first][pair.second];
  }
  return end;
}

}  // namespace torvik2pat
