// What moved in a version of a race day: the win odds of a horse against
// the version committed before it and against the day's first version, and
// horses newly scratched, as the "zo-" files of the versions hold them.
#ifndef TORVIK2PAT_FOLLOW_MOVES_H_
#define TORVIK2PAT_FOLLOW_MOVES_H_

#include <optional>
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
  std::string label;  // RaceLabel of the file's header ("中山11R"); empty when not read from a file
};

// The win odds of the 18 horse records of a "zo-" file (`name`, `bytes`),
// in record order; nothing for another kind of file. A record whose win
// field holds no number has empty odds.
std::vector<HorseWinOdds> WinOddsOfFile(std::string_view name, std::string_view bytes);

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
