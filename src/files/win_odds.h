// The win odds of the horses of a "zo-" file, as the file shows them: what
// the odds history records of a version and what the moves between two
// versions compare.
#ifndef TORVIK2PAT_FILES_WIN_ODDS_H_
#define TORVIK2PAT_FILES_WIN_ODDS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvik2pat {

// The win odds of one horse as its "zo-" file holds them.
struct HorseWinOdds {
  std::string race_id;    // "06511": the file's name between "zo-" and ".jra"
  std::string race_name;  // Shift-JIS bytes, trailing blanks cut
  int horse = 0;          // the record's place, 1-18
  std::string odds;       // as the file shows them (OddsAsShown)
  bool scratched = false;
  // RaceLabel of the file's header ("中山11R"); empty when not read from a
  // file.
  std::string label;
};

// The value of odds as the file shows them ("12.4", "1.2E+05"); nothing for
// an empty text (a blank or scratched field) or one that is no finite number.
std::optional<double> ShownOddsValue(std::string_view shown);

// The win odds of the horse records of a "zo-" file (`name`, `bytes`), in
// record order; nothing for another kind of file.
std::vector<HorseWinOdds> WinOddsOfFile(std::string_view name, std::string_view bytes);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_FILES_WIN_ODDS_H_
