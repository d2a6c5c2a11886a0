// The quinella block that follows a block ending in a "１番" line.
#ifndef TORVIK2PAT_ODDS_QUINELLA_BLOCK_H_
#define TORVIK2PAT_ODDS_QUINELLA_BLOCK_H_

namespace torvik2pat {

struct Run;

// Reads the rows after the "１番" line up to a line holding "===" or the end
// of the file, fills the quinella matrix, lays out the quinella list and
// writes the race's "uo-" file. Raises RunError 62 when no line is left.
void ReadQuinellaBlock(Run& run);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_ODDS_QUINELLA_BLOCK_H_
