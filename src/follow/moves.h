// What moved between two versions of a race day: the win odds of a horse
// that changed by at least a given share, and horses newly scratched, as the
// "zo-" files of the two versions hold them.
#ifndef TORVIK2PAT_FOLLOW_MOVES_H_
#define TORVIK2PAT_FOLLOW_MOVES_H_

#include <string>
#include <string_view>
#include <vector>

namespace torvik2pat {

// The win odds of one horse as its "zo-" file holds them.
struct HorseWinOdds {
  std::string race_id;    // "06511": the file's name between "zo-" and ".jra"
  std::string race_name;  // Shift-JIS bytes, trailing blanks cut
  int horse = 0;          // 1-18
  std::string odds;       // the number as the file shows it ("12.4"); empty when blank or scratched
  bool scratched = false;
};

// The win odds of the 18 horse records of a "zo-" file (`name`, `bytes`),
// in record order; nothing for another kind of file. A record whose win
// field holds no number has empty odds.
std::vector<HorseWinOdds> WinOddsOfFile(std::string_view name, std::string_view bytes);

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
