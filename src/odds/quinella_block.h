// The quinella block that follows a block ending in a "１番" line.
#ifndef TORVIK2PAT_ODDS_QUINELLA_BLOCK_H_
#define TORVIK2PAT_ODDS_QUINELLA_BLOCK_H_

#include <optional>
#include <string>
#include <vector>

#include "odds/race_header.h"
#include "odds/race_odds_tables.h"

namespace torvik2pat {

class SourceReader;

// A line of another race that a quinella block read as its own: a race
// header line or a marker line.
struct OverrunLine {
  int line_number = 0;
  // The race of a race header line, cut; nothing for a marker line.
  std::optional<RaceHeader> race;
};

struct QuinellaBlockEnd {
  // The source ended before the last row that holds a pair of the race's
  // runners (see LastRowNeeded), or inside a row up to that one (its last
  // line without a line end or a Ctrl-Z after it): the block is cut off.
  bool cut_off = false;
  // Race header and marker lines read inside the block, in their order.
  std::vector<OverrunLine> overrun;
};

// The last row the reader must have parsed for a race whose block shows
// `runner_count` runners: the last of the rows parsed for that count that
// holds a pair (i, j) with j at most n, where n is the runner count, or 18
// when that is not a whole number from 2 to 18. 8 runners: row 7; 16: row
// 19; 17: row 20; 18: row 24.
int LastRowNeeded(float runner_count);

// Reads the rows after the "１番" line up to a line holding "===" or the end
// of the source, fills the quinella matrix and lays out the quinella list.
// Rows 20 and 21 are read only for more than 16 runners, row 24 only for 18;
// a row passed over ends the reading of rows. Raises RunError: 62 when no
// line is left, 6 for a field beyond the single-precision range (a race
// number of a race header line read inside the block too), and those of
// reading.
QuinellaBlockEnd ReadQuinellaBlock(SourceReader& source, RaceOddsTables& tables);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_ODDS_QUINELLA_BLOCK_H_
