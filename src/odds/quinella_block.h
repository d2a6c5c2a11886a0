// The quinella block that follows a block ending in a "１番" line.
#ifndef TORVIK2PAT_ODDS_QUINELLA_BLOCK_H_
#define TORVIK2PAT_ODDS_QUINELLA_BLOCK_H_

namespace torvik2pat {

struct Run;

// Reads the rows after the "１番" line up to a line holding "===" or the end
// of the file, fills the quinella matrix, lays out the quinella list and
// writes the race's "uo-" file. Rows 20 and 21 are read only for more than 16
// runners, row 24 only for 18; a row passed over ends the reading of rows.
// Sets colour 7 on entry. Raises RunError: 62 when no line is left, 6 for a
// field beyond the single-precision range, and those of WriteQuinellaFile.
void ReadQuinellaBlock(Run& run);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_ODDS_QUINELLA_BLOCK_H_
