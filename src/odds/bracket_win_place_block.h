// The bracket and win/place block that follows a "-１-" marker line.
#ifndef TORVIK2PAT_ODDS_BRACKET_WIN_PLACE_BLOCK_H_
#define TORVIK2PAT_ODDS_BRACKET_WIN_PLACE_BLOCK_H_

#include "odds/race_odds_tables.h"

namespace torvik2pat {

class SourceReader;

// How a bracket and win/place block ended.
enum class BracketBlockEnd {
  // At a line holding "１番": the quinella block follows.
  kQuinellaFollows,
  // At a line holding "現在", or at the end of the source after the ten
  // grid rows.
  kEnded,
  // The source ended before the block's 10th line, or inside one of its
  // first ten lines (its last line without a line end or a Ctrl-Z after
  // it): the block is cut off.
  kCutOff,
};

// Reads the block from the line after the marker line up to the line that
// ends it (one holding "１番" or "現在", or the source's last line); fills the
// bracket matrix, the win and place tables and the runner count, copies the
// parsed tables and lays out the bracket list. The runner count is the
// right-hand horse number of the last horse row that has one, or, below 10,
// the left-hand one. Raises RunError: 62 when no line is left to read, 6 for
// a field beyond the single-precision range, and those of reading.
BracketBlockEnd ReadBracketWinPlaceBlock(SourceReader& source, RaceOddsTables& tables);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_ODDS_BRACKET_WIN_PLACE_BLOCK_H_
