// The bracket and win/place block that follows a "-１-" marker line.
#ifndef TORVIK2PAT_ODDS_BRACKET_WIN_PLACE_BLOCK_H_
#define TORVIK2PAT_ODDS_BRACKET_WIN_PLACE_BLOCK_H_

namespace torvik2pat {

struct Run;

// Reads the block from the line after the marker line up to the line that
// ends it (one holding "１番" or "現在", or the file's last line), which stays
// in run.block_line; fills the bracket matrix, the win and place tables and
// the runner count, lays out the bracket list and writes the race's "zo-"
// file. The runner count is the right-hand horse number of the last horse row
// that has one, or, below 10, the left-hand one. Raises RunError: 62 when no
// line is left to read, 6 for a field beyond the single-precision range, and
// those of WriteBracketWinPlaceFile.
void ReadBracketWinPlaceBlock(Run& run);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_ODDS_BRACKET_WIN_PLACE_BLOCK_H_
