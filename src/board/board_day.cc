/*
 * Builds one day's board from the history. ReadBoardDay lists the versions first, then gathers win
 * odds field by field into races, and last merges the race order of the versions into one.
 * Versions are referred to by their place in BoardDay::versions, not by their database id.
 */
#include "board/board_day.h"

#include <algorithm>
#include <map>

#include "history/odds_history.h"

namespace torvik2pat {
namespace {

constexpr size_t kHorses = 18;

// Puts each race id of `ids` (one version's races, in file order) into
// `order`: a new one right after the id before it in `ids`.
void MergeOrder(const std::vector<std::string>& ids, std::vector<std::string>* order) {
  // With order 1, 2, 4 and ids 1, 3, 4: 1 is found, 3 goes in right after it, and 4 is found,
  // giving 1, 3, 2, 4. A new id at the head of `ids` goes to the front.
  auto after = order->begin();
  for (const std::string& id : ids) {
    auto at = std::find(order->begin(), order->end(), id);
    // Inserting may move the vector's storage, so `at` and `after` are both taken afresh from the
    // returned iterator.
    if (at == order->end()) at = order->insert(after, id);
    after = at + 1;
  }
}

}  // namespace

size_t BoardRace::HorseCount() const {
  size_t count = 0;
  for (const BoardRaceVersion& version : versions) {
    // Scans down from the last row and stops at the count so far, so a version can only raise it.
    // After a version with 16 horses, the next has only rows 18 and 17 examined.
    for (size_t horse = version.horses.size(); horse > count; --horse) {
      const BoardWinOdds& odds = version.horses[horse - 1];
      if (!odds.odds.empty() || odds.scratched) {
        count = horse;
        break;
      }
    }
  }
  return count;
}

const BoardRace* BoardDay::FindRace(const std::string& race_id) const {
  for (const BoardRace& race : races) {
    if (race.race_id == race_id) return &race;
  }
  return nullptr;
}

BoardDay ReadBoardDay(OddsHistory& history, const std::optional<std::string>& date) {
  BoardDay day;
  if (date) {
    day.date = *date;
  } else if (std::optional<std::string> latest = history.LatestDay()) {
    day.date = *latest;
  } else {
    return day;
  }
  std::map<std::int64_t, size_t> version_at;
  for (const RecordedVersion& version : history.VersionsOfDay(day.date)) {
    version_at[version.id] = day.versions.size();
    day.versions.push_back({version.id, version.committed_at_ms, version.utc_offset_minutes});
  }
  // Also keeps `latest` below from wrapping around on a size of 0.
  if (day.versions.empty()) return day;

  // Each version's races in file order, and every race's versions.
  std::vector<std::vector<std::string>> ids_of_version(day.versions.size());
  std::map<std::string, BoardRace> races;
  history.ForEachFieldOfDay(
      day.date, std::nullopt, {Bet::kWin},
      [&](const RecordedVersion& version, const RecordedRace& recorded,
          const RecordedField& field) {
        const auto at = version_at.find(version.id);
        // Skips a version that was not in the list read above, as it has no place in day.versions.
        if (at == version_at.end()) return;
        BoardRace& race = races[recorded.race_id];
        // The first field of a race in a version opens its entry; later fields fill it. This needs
        // the fields of one version of a race to arrive together, versions in recorded order. The
        // header is overwritten each time, so the last version's stays.
        if (race.versions.empty() || race.versions.back().version != at->second) {
          race.race_id = recorded.race_id;
          race.course = recorded.course;
          race.race_number = recorded.race_number;
          race.race_name = recorded.race_name;
          race.race_class = recorded.race_class;
          race.versions.push_back({at->second, recorded.odds_time, !recorded.odds_now,
                                   std::vector<BoardWinOdds>(kHorses)});
          ids_of_version[at->second].push_back(recorded.race_id);
        }
        // Positions count from 1 and the vector from 0; a position outside 1-18 is dropped.
        if (field.position >= 1 && static_cast<size_t>(field.position) <= kHorses) {
          race.versions.back().horses[static_cast<size_t>(field.position) - 1] = {field.odds,
                                                                                  field.scratched};
        }
      });
  std::vector<std::string> order;
  for (const std::vector<std::string>& ids : ids_of_version) MergeOrder(ids, &order);
  const size_t latest = day.versions.size() - 1;
  for (const std::string& id : order) {
    BoardRace& race = races[id];
    // An id enters the order only along with a version entry, so back() has something to return.
    race.in_latest_version = race.versions.back().version == latest;
    day.races.push_back(std::move(race));
  }
  return day;
}

}  // namespace torvik2pat
