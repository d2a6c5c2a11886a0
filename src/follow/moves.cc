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
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  return end != text.c_str() && *end == '\0' && std::isfinite(*value) && *value > 0;
}

}  // namespace

Moves FindMoves(const std::vector<HorseWinOdds>& before, const std::vector<HorseWinOdds>& after,
                double percent, size_t most) {
  Moves moves;
  if (percent <= 0) return moves;
  std::map<std::pair<std::string, int>, const HorseWinOdds*> earlier;
  for (const HorseWinOdds& horse : before) earlier[{horse.race_id, horse.horse}] = &horse;

  struct Found {
    OddsMove move;
    bool scratched = false;
    double size = 0;
  };
  std::vector<Found> found;
  for (const HorseWinOdds& horse : after) {
    const auto match = earlier.find({horse.race_id, horse.horse});
    if (match == earlier.end()) continue;
    const HorseWinOdds& old = *match->second;
    if (horse.scratched) {
      if (!old.scratched) found.push_back({{old, horse, 0}, true, 0});
      continue;
    }
    double old_value = 0;
    double new_value = 0;
    if (old.scratched || !OddsValue(old.odds, &old_value) || !OddsValue(horse.odds, &new_value)) {
      continue;
    }
    const double change = (new_value - old_value) / old_value * 100.0;
    // A hair under the threshold by the binary fraction still counts.
    if (std::fabs(change) + 1e-9 < percent) continue;
    found.push_back(
        {{old, horse, static_cast<int>(std::lround(change))}, false, std::fabs(change)});
  }
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    if (a.scratched != b.scratched) return a.scratched;
    return a.size > b.size;
  });
  for (size_t i = 0; i < found.size(); ++i) {
    if (i < most) {
      moves.shown.push_back(std::move(found[i].move));
    } else {
      ++moves.more;
    }
  }
  return moves;
}

}  // namespace torvik2pat
