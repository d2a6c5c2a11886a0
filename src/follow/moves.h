// What moved between two versions of a race day: the win odds of a horse
// that changed by at least a given share, and horses newly scratched, as the
// "zo-" files of the two versions hold them.
#ifndef TORVIK2PAT_FOLLOW_MOVES_H_
#define TORVIK2PAT_FOLLOW_MOVES_H_

#include <string>
#include <vector>

#include "files/win_odds.h"

namespace torvik2pat {

struct OddsMove {
  HorseWinOdds before;
  HorseWinOdds after;
  // The change in percent of the odds before, rounded half away from zero;
  // 0 for a horse newly scratched.
  int percent = 0;
};

struct Moves {
  std::vector<OddsMove> shown;  // the largest first
  size_t more = 0;              // moves beyond the shown ones
};

// The horses of `after` that the same race id and horse number in `before`
// gives other win odds: those scratched in `after` and not in `before`, and
// those whose odds changed by at least `percent` percent of the odds
// before. Newly scratched horses come first, then the larger changes (up or
// down), a tie in the order of `after`; at most `most` are shown. A
// `percent` of 0 or below finds none.
Moves FindMoves(const std::vector<HorseWinOdds>& before, const std::vector<HorseWinOdds>& after,
                double percent, size_t most = 10);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_FOLLOW_MOVES_H_
