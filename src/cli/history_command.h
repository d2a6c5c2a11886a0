// `torvik2pat history`: the odds history that `convert --history` and
// `watch --history` record, as a table of the win odds for a terminal or as
// CSV for a spreadsheet.
#ifndef TORVIK2PAT_CLI_HISTORY_COMMAND_H_
#define TORVIK2PAT_CLI_HISTORY_COMMAND_H_

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "base/error.h"
#include "base/local_time.h"

namespace CLI {
class App;
}

namespace torvik2pat {

class OddsHistory;

struct HistoryOptions {
  // Only the race of this id ("06511").
  std::optional<std::string> race;
  // CSV instead of the text for a terminal.
  bool csv = false;
  // Write the board's page, with the day's data inside it, to this file
  // instead.
  std::optional<std::string> html;
  // The database.
  std::string file;
};

// Adds the `history` subcommand to `app`, filling *options when it is given.
CLI::App* AddHistoryCommand(CLI::App& app, HistoryOptions* options);

// Prints the history of FILE on `out`: for each race (or the one of --race)
// the win odds of its horses, a column per version, for an 80-column
// terminal in the locale's encoding; or with --csv every field of every
// version as CSV (UTF-8, RFC 4180). Errors on `err`, "torvik2pat: FILE:
// ...". Returns 0 on success, 1 when FILE cannot be read or holds no race
// of the id asked for.
int RunHistoryCommand(const HistoryOptions& options, std::FILE* out, std::FILE* err);

// The table of the win odds (the text form of `history`), each line ending
// in "\n"; `race` as HistoryOptions::race. Sparklines of Unicode block
// elements when `blocks`, else of ASCII.
std::string HistoryText(OddsHistory& history, const std::optional<std::string>& race, bool blocks);

// Writes the CSV of the history on `out`; returns how many rows (without the
// header line).
size_t WriteHistoryCsv(OddsHistory& history, const std::optional<std::string>& race,
                       std::FILE* out);

// "torvik2pat: FILE: error 75: path/file access error (not an odds history)":
// an error of the history database FILE.
std::string HistoryErrorLine(const RunError& error, const std::string& file);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_HISTORY_COMMAND_H_
