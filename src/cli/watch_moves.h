// What `watch` measures each version's moves against: the day's first
// version of its source and the version committed before, kept as the run
// goes and, after a restart, read back from the odds history.
#ifndef TORVIK2PAT_CLI_WATCH_MOVES_H_
#define TORVIK2PAT_CLI_WATCH_MOVES_H_

#include <string>
#include <vector>

#include "follow/moves.h"

namespace torvik2pat {

class OddsHistory;

class MoveBaseline {
 public:
  // `history` (none: nullptr) holds the versions of earlier runs.
  explicit MoveBaseline(OddsHistory* history) : history_(history) {}
  // Another history in its place (the day's versions seen so far kept).
  void set_history(OddsHistory* history) { history_ = history; }

  // The moves of `now`, the win odds of a committed version of `source` (as
  // given) of `date` ("yyyy-mm-dd", its target headers' date) whose bytes'
  // hash is `content_hash`, against the day's first version of the source
  // and the version before; `now` is the version before the next one. The
  // first version of a date and source has none. At the first version of a
  // date and source the history's versions of both (other than this one's
  // content) are taken as the earlier ones; a history that cannot be read
  // then counts as empty.
  std::vector<OddsMove> Next(const std::string& date, const std::string& source,
                             const std::string& content_hash, std::vector<HorseWinOdds> now,
                             double percent);

 private:
  void StartDay(const std::string& date, const std::string& source,
                const std::string& content_hash);

  OddsHistory* history_;
  std::string date_;
  std::string source_;
  bool started_ = false;
  std::vector<HorseWinOdds> first_;
  std::vector<HorseWinOdds> last_;
  bool has_earlier_ = false;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_WATCH_MOVES_H_
