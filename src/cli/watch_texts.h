// What `torvik2pat watch` says on stdout and stderr, in the locale's
// language and encoding (through the message catalogue).
#ifndef TORVIK2PAT_CLI_WATCH_TEXTS_H_
#define TORVIK2PAT_CLI_WATCH_TEXTS_H_

#include <string>
#include <vector>

#include "cli/exec_runner.h"
#include "follow/moves.h"

namespace torvik2pat {

// The odds times of a version's races, from their race headers' odds time
// fields as cut (Shift-JIS): "odds at 10:30", "odds at 10:30, 10:35",
// "odds at 09:10 to 15:00" (more than three times), "final", "odds at
// 16:20, final". The times of the races whose odds are of the moment
// ("現在"), then "final" when a race has final odds; empty without races.
std::string OddsTimesText(const std::vector<std::string>& odds_times);

// The line of a committed version: "10:31:02 nif1224.jra: 24 races, 30
// files written, 18 unchanged, odds at 10:30". `clock_time` is the local
// time, `source` the path as given.
std::string VersionLineText(const std::string& clock_time, const std::string& source, int races,
                            int written, int unchanged, const std::string& odds_times);

// "  06511 有馬記念 horse 7: 12.4 -> 4.1 (-67%)", "  06511 有馬記念 horse 3:
// 8.2 -> scratched".
std::string MoveLineText(const OddsMove& move);

// "  ... 4 more".
std::string MoreMovesText(size_t more);

// What a failing --exec command did: "exit status 3", "killed by signal 9",
// or why it could not start.
std::string CommandEndText(const ExecEnd& end);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_WATCH_TEXTS_H_
