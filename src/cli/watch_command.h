// `torvik2pat watch`: follows a race day. Each fresh version of the odds
// source is converted as it lands, into the folder that mkb reads.
#ifndef TORVIK2PAT_CLI_WATCH_COMMAND_H_
#define TORVIK2PAT_CLI_WATCH_COMMAND_H_

#include <cstdio>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace torvik2pat {

class Clock;

struct WatchOptions {
  // Where the target files go.
  std::string output_folder = ".";
  // The date of the target headers, "yyyy-mm-dd"; the date of each
  // conversion when not given.
  std::optional<std::string> date;
  // The odds history database, when one is kept.
  std::optional<std::string> history;
  // The least change of the win odds, in percent, that is a move; 0 shows
  // none.
  double moves = 30;
  // A shell command run for each committed version, beside the conversions
  // and one at a time (see exec_runner.h).
  std::optional<std::string> exec;
  // After each committed version the target files of the folder that it
  // neither wrote nor left alone and that hold another day are removed.
  bool prune = false;
  // Only warnings and errors are printed.
  bool quiet = false;
  // The path of the odds source.
  std::string source;
  // The folder whose file of the local date (nifMMDD.jra) is followed, in
  // place of a SOURCE: the next day's from midnight on.
  std::optional<std::string> today;
};

// The status of a watch that ends at once because another watch holds its
// target folder: neither success nor a failure that a restart mends.
inline constexpr int kFolderWatchedStatus = 3;

// Adds the `watch` subcommand to `app`, filling *options when it is given.
CLI::App* AddWatchCommand(CLI::App& app, WatchOptions* options);

// Follows the source until a stop signal or the end of its folder or of
// the target folder. Converts the source (its name in any ASCII case, the
// exact one first) at once when it is there, then each version a writer
// closes, or that is renamed or linked into place, whose bytes differ from
// the last committed and the last that failed for its bytes (see
// SourceVersions); after a failure of the folder, the same bytes again at
// the next event. A source that is no regular file is said once. Each
// conversion is `convert`'s (the same files, warnings and errors on
// `err`); target files whose bytes did not change are left as they are.
// On `out` (unless quiet)
// a line per committed version and the moves since the version before.
// The --exec command ends with the watching (see ExecRunner::StopCommand).
// The target folder is held for this watch alone while it runs: when
// another watch holds it, says so on `err` and returns kFolderWatchedStatus
// at once. Returns 1 when the source's folder or the target folder is
// missing or goes; a signal ends the process itself (0 for SIGINT, SIGTERM
// and SIGHUP,
// 128 + the signal for the others).
int RunWatchCommand(const WatchOptions& options, std::FILE* out, std::FILE* err);

// What RunWatchCommand does once its signals are set up and the target
// folder is held: follows options.source (with --today the day's file of
// `clock`'s date, the next day's once that date changes, a wait ending at
// midnight), the headers' date and every moment it writes (the time of a
// version line, the commit time in the history) taken from `clock`.
// Returns 1 when the source's folder or the target folder is missing or
// goes.
int FollowSource(const WatchOptions& options, Clock& clock, std::FILE* out, std::FILE* err);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_WATCH_COMMAND_H_
