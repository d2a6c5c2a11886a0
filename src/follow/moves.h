// What moved in a version of a race day: the win odds of a horse against
// the version committed before it and against the day's first version, and
// horses newly scratched, as the "zo-" files of the versions hold them.
#ifndef TORVIK2PAT_FOLLOW_MOVES_H_
#define TORVIK2PAT_FOLLOW_MOVES_H_

#include <optional>
#include <string>
#include <vector>

#include "files/win_odds.h"

namespace torvik2pat {

struct OddsMove {
  HorseWinOdds now;
  // The horse's win odds at the day's first version and at the version
  // before, as the files show them; empty when blank, scratched or not there.
  std::string first;
  std::string last;
  // Scratched now and not at the version before.
  bool newly_scratched = false;
  // The changes in percent of the odds then, rounded half away from zero;
  // nothing when either odds is no number.
  std::optional<int> since_first;
  std::optional<int> since_last;
};

// The horses of `now` whose race id and horse number `last` holds too with
// other win odds: those scratched now and not before, and those whose odds
// changed by at least `percent` percent since the version before or since
// the day's first version (`first`). Newly scratched horses come first, then
// the larger changes (the larger of the two, up or down), a tie in the order
// of `now`. A `percent` of 0 or below finds none.
std::vector<OddsMove> FindMoves(const std::vector<HorseWinOdds>& first,
                                const std::vector<HorseWinOdds>& last,
                                const std::vector<HorseWinOdds>& now, double percent);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_FOLLOW_MOVES_H_
