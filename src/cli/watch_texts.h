// What `torvik2pat watch` says on stdout and stderr, in the locale's
// language and encoding (through the message catalogue).
#ifndef TORVIK2PAT_CLI_WATCH_TEXTS_H_
#define TORVIK2PAT_CLI_WATCH_TEXTS_H_

#include <cstddef>
#include <string>
#include <vector>

#include "cli/exec_runner.h"
#include "follow/moves.h"

namespace torvik2pat {

// The columns every line of watch fits in (for a SOURCE in the current
// folder).
inline constexpr size_t kWatchLineColumns = 80;

// The odds times of a version's races, from their race headers' odds time
// fields as cut (Shift-JIS): "at 10:30", "at 10:30, 10:35", "at 09:10-15:00"
// (more than two times), "final", "at 16:20, final". The times of the
// races whose odds are of the moment ("現在"), then "final" when a race has
// final odds; empty without races.
std::string OddsTimesText(const std::vector<std::string>& odds_times);

// The line of a committed version: "10:31:02 nif1224.jra: 24 races, 2
// written, 46 unchanged, at 10:30 [中山11R]". `clock_time` is the local
// time, `source` the path as given (shown as it may be), `written_labels`
// the labels (Shift-JIS) of the races whose files the version wrote, shown
// in brackets as far as they fit in kWatchLineColumns ("[中山11R +3]"), and
// not at all when the version wrote every race. `missing` races of the
// version before that this one no longer lists are said after the odds
// times ("at 10:30, 16 missing"); then the odds times are left out when the
// line would pass kWatchLineColumns with them.
std::string VersionLineText(const std::string& clock_time, const std::string& source, int races,
                            int written, int unchanged, const std::string& odds_times,
                            const std::vector<std::string>& written_labels, int missing = 0);

// "torvik2pat: nif1224.jra: warning: 16 races missing; their files kept":
// a version of `source` (the path as given) lists `missing` races fewer
// than the version before of the same day.
std::string MissingRacesLine(const std::string& source, int missing);

// "  中山11R #7  48.0 → 8.0 → 6.3  -87% (since first)  -21% (since last)":
// the race's label, the horse, its win odds at the day's first version, at
// the last and now, and the changes, then the race's name where there is
// room for it whole; "  中山11R #3  9.0 → 8.2 → scratched  有馬記念". A
// change that cannot be measured is left out; odds that are no number show
// as "-".
std::string MoveLineText(const OddsMove& move);

// At most this many moves are shown a version.
inline constexpr size_t kMostMovesShown = 10;

// The lines of a version's moves: the first kMostMovesShown, then "  ... 4
// more" for the others.
std::vector<std::string> MoveLines(const std::vector<OddsMove>& moves);

// Every move as a line of JSON, for an --exec command: {"race": "06811",
// "label": "中山11R", "name": "...", "horse": 7, "odds": 6.3, "last": 8.0,
// "first": 48.0, "scratched": false}, the odds as the files show them, null
// when they are no number; texts in UTF-8.
std::string MovesJsonLines(const std::vector<OddsMove>& moves);

// What a failing --exec command did: "exit status 3", "killed by signal 9",
// or why it could not start.
std::string CommandEndText(const ExecEnd& end);

// "torvik2pat: in/nif1224.jra: not a regular file; ...": said once when
// SOURCE's name is a folder, a pipe or a device.
std::string NotRegularSourceLine(const std::string& source);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_WATCH_TEXTS_H_
