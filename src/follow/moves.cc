/*
 * Looks up each horse of the newest list in the two older ones by race id and horse number, and
 * turns the differences into a ranked list. The older lists are indexed by maps that only refer to
 * the caller's vectors, which must stay unchanged meanwhile. A horse then takes one of two ways:
 * newly scratched, it is kept without a size; otherwise its odds must be readable, differ and
 * reach the threshold.
 */
#include "follow/moves.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>

namespace torvik2pat {
namespace {

// The odds as a number; false when the text is not one above zero.
bool OddsValue(const std::string& text, double* value) {
  const std::optional<double> shown = ShownOddsValue(text);
  // FindMoves divides by the older odds, so zero must not pass.
  if (!shown || *shown <= 0) return false;
  *value = *shown;
  return true;
}

}  // namespace

std::vector<OddsMove> FindMoves(const std::vector<HorseWinOdds>& first,
                                const std::vector<HorseWinOdds>& last,
                                const std::vector<HorseWinOdds>& now, double percent) {
  std::vector<OddsMove> moves;
  if (percent <= 0) return moves;
  using Key = std::pair<std::string_view, int>;
  std::map<Key, const HorseWinOdds*> at_first;
  // If a race id and horse number come twice, the later entry wins.
  for (const HorseWinOdds& horse : first) at_first[{horse.race_id, horse.horse}] = &horse;
  std::map<Key, const HorseWinOdds*> at_last;
  for (const HorseWinOdds& horse : last) at_last[{horse.race_id, horse.horse}] = &horse;

  struct Found {
    OddsMove move;
    double size = 0;
  };
  std::vector<Found> found;
  for (const HorseWinOdds& horse : now) {
    const auto before = at_last.find({horse.race_id, horse.horse});
    if (before == at_last.end()) continue;
    const HorseWinOdds& old = *before->second;
    const auto morning = at_first.find({horse.race_id, horse.horse});
    OddsMove move;
    move.now = horse;
    move.last = old.odds;
    if (morning != at_first.end()) move.first = morning->second->odds;
    if (horse.scratched) {
      if (old.scratched) continue;
      move.newly_scratched = true;
      found.push_back({std::move(move), 0});
      continue;
    }
    double value = 0;
    // Odds whose text equals that of the version before are dropped here, however far they are
    // from the first version's.
    if (!OddsValue(horse.odds, &value) || horse.odds == old.odds) continue;
    double size = 0;
    bool reaches = false;
    // The change against the odds then; a hair under the threshold by the
    // binary fraction still counts.
    auto change = [&](const std::string& then, std::optional<int>* percent_out) {
      double then_value = 0;
      if (!OddsValue(then, &then_value)) return;
      // From 4.0 to 5.0 this is (5 - 4) / 4 * 100 = 25.
      const double change = (value - then_value) / then_value * 100.0;
      *percent_out = static_cast<int>(std::lround(change));
      size = std::max(size, std::fabs(change));
      // The unrounded change decides: 4.6 is reported as 5 but does not reach a threshold of 5.
      reaches = reaches || std::fabs(change) + 1e-9 >= percent;
    };
    change(move.last, &move.since_last);
    change(move.first, &move.since_first);
    if (reaches) found.push_back({std::move(move), size});
  }
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    if (a.move.newly_scratched != b.move.newly_scratched) return a.move.newly_scratched;
    return a.size > b.size;
  });
  moves.reserve(found.size());
  for (Found& one : found) moves.push_back(std::move(one.move));
  return moves;
}

}  // namespace torvik2pat
