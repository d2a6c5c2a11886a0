// The odds board's view of an odds history: one day's versions and, for
// each race of the day, its header and its horses' win odds at every
// version of the day that holds it. Plain data, read in one go, so that the
// board holds nothing of the database between two requests.
#ifndef TORVIK2PAT_BOARD_BOARD_DAY_H_
#define TORVIK2PAT_BOARD_BOARD_DAY_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace torvik2pat {

class OddsHistory;

// A horse's win odds in one version of a race.
struct BoardWinOdds {
  std::string odds;  // as the file shows it ("12.4"); empty when blank or scratched
  bool scratched = false;
};

// A recorded version of the day.
struct BoardVersion {
  std::int64_t id = 0;
  std::int64_t committed_at_ms = 0;
  int utc_offset_minutes = 0;
};

// A race as one version of the day holds it.
struct BoardRaceVersion {
  size_t version = 0;                // its place in BoardDay::versions
  std::string odds_time;             // "10:30"; empty when the file's time is blank
  bool final = false;                // final odds (not those of the moment)
  std::vector<BoardWinOdds> horses;  // horses 1-18 at 0-17
};

struct BoardRace {
  std::string race_id;  // "06811"
  // Of the latest version that holds the race: Shift-JIS bytes, trailing
  // blanks cut.
  std::string course;
  int race_number = 0;  // 0 when the field holds no number
  std::string race_name;
  std::string race_class;
  // Whether the day's latest version holds the race.
  bool in_latest_version = true;
  // The versions of the day that hold the race, in the order recorded.
  std::vector<BoardRaceVersion> versions;

  // How many horses the race's files list: up to the last horse with odds
  // or scratched in any version (none for the blank rows past the last
  // runner).
  size_t HorseCount() const;
};

struct BoardDay {
  std::string date;                    // "2024-03-05"; empty when the history holds no version
  std::vector<BoardVersion> versions;  // in the order recorded
  // In the order of the day's files: each version's order, a race that a
  // later version no longer holds after the race it followed.
  std::vector<BoardRace> races;

  // The race of that id; nothing when the day has none.
  const BoardRace* FindRace(const std::string& race_id) const;
};

// Reads the day `date` ("yyyy-mm-dd") of the history, or its latest day when
// none is given. A day without versions is an empty BoardDay with that date.
// Raises RunError as the history does.
BoardDay ReadBoardDay(OddsHistory& history, const std::optional<std::string>& date);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BOARD_BOARD_DAY_H_
