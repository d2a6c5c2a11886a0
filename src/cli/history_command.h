// `torvik2pat history`: the odds history that `convert --history` and
// `watch --history` record, one day at a time: as a table of the win odds
// for a terminal, as CSV for a spreadsheet, or the list of its days.
#ifndef TORVIK2PAT_CLI_HISTORY_COMMAND_H_
#define TORVIK2PAT_CLI_HISTORY_COMMAND_H_

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "base/local_time.h"

namespace CLI {
class App;
}

namespace torvik2pat {

class OddsHistory;

struct HistoryOptions {
  // Only the race of this id ("06511").
  std::optional<std::string> race;
  // The day ("2024-12-24"); the latest day of the history when none.
  std::optional<std::string> day;
  // The list of the days instead.
  bool days = false;
  // CSV instead of the text for a terminal.
  bool csv = false;
  // With csv: a byte order mark first.
  bool bom = false;
  // With csv: a record per race and horse, a column per version of the day.
  bool wide = false;
  // Write the board's page of the day, with its data inside it, to this
  // file instead.
  std::optional<std::string> html;
  // The database.
  std::string file;
};

// Adds the `history` subcommand to `app`, filling *options when it is given.
CLI::App* AddHistoryCommand(CLI::App& app, HistoryOptions* options);

// Prints the history of FILE on `out`: for each race of the day (or the one
// of --race) the win odds of its horses, a column per version, for an
// 80-column terminal in the locale's encoding; or with --csv every field of
// every version (of the day with --day) as CSV (UTF-8, RFC 4180); or the
// days. Errors on `err`, "torvik2pat: FILE: ...". Returns 0 on success, 1
// when FILE cannot be read, holds nothing of the day asked for or no race
// of the id asked for.
int RunHistoryCommand(const HistoryOptions& options, std::FILE* out, std::FILE* err);

// The table of the win odds of day `date` (the text form of `history`),
// each line ending in "\n"; `race` as HistoryOptions::race. Sparklines of
// Unicode block elements when `blocks`, else of ASCII.
std::string HistoryText(OddsHistory& history, const std::string& date,
                        const std::optional<std::string>& race, bool blocks);

// The days with their versions and races, a line each under a heading;
// empty for an empty history.
std::string HistoryDaysText(OddsHistory& history);

// Writes the CSV of the history (of day `date` when given; of race `race`
// when given) on `out`, a UTF-8 byte order mark first when `bom`; returns
// how many rows (without the header line).
size_t WriteHistoryCsv(OddsHistory& history, const std::optional<std::string>& date,
                       const std::optional<std::string>& race, bool bom, std::FILE* out);

// Writes the wide CSV of day `date`: "race,label,race_name,horse" and a
// column per version headed by its local commit time ("10:31:02"), then a
// record per race (in the order they first come) and horse (of those with
// odds or scratched in some version), each cell the win odds as the CSV
// gives them. Returns how many records.
size_t WriteWideHistoryCsv(OddsHistory& history, const std::string& date,
                           const std::optional<std::string>& race, bool bom, std::FILE* out);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_HISTORY_COMMAND_H_
