// `torvik2pat convert`: the conversion for scripts, without a terminal.
#ifndef TORVIK2PAT_CLI_CONVERT_COMMAND_H_
#define TORVIK2PAT_CLI_CONVERT_COMMAND_H_

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace torvik2pat {

class Clock;
class FileSystem;
class OddsHistory;

struct ConvertOptions {
  // Where the target files go.
  std::string output_folder = ".";
  // The date of the target headers, "yyyy-mm-dd"; today when not given.
  std::optional<std::string> date;
  // Only warnings and errors are printed.
  bool quiet = false;
  // JSON Lines on stdout instead of the race lines and summaries.
  bool json = false;
  // After the last source, the folder's target files that no source wrote
  // are removed (when every source converted).
  bool prune = false;
  // The odds history database each converted source is recorded in.
  std::optional<std::string> history;
  // Paths of the sources; "-" is standard input.
  std::vector<std::string> sources;
};

// Adds the `convert` subcommand to `app`, filling *options when it is given.
// A --date that is not a real date is a usage error.
CLI::App* AddConvertCommand(CLI::App& app, ConvertOptions* options);

// Converts every source into the output folder, in their order. On `out`, a
// line per race (course, meeting, day, race number, the files written) and a
// summary per source (with the count of the folder's target files the run
// did not write, when there are any), unless quiet; with json, an object per
// race and per source instead. On `err`, a line per error or warning,
// "torvik2pat: PATH[:LINE]: ...". Text is in the locale's encoding,
// Japanese under a Japanese locale (the caller sets the locale and binds the
// message catalogue first); every byte from a source, a target file or a
// path that is a control byte or does not decode is shown as "\x1B". Lines
// go out as each race's files are written, flushed one by one only to a
// terminal. With a history, each source converted is recorded in it after
// its files are committed (a history that cannot be opened ends the command
// before any source). With prune, once every source converted, the
// folder's target files that no source wrote are removed. Returns 0 when
// every source converted (was recorded, and the prune removed its files), 1
// when any failed or held no race (the others are still converted) or the
// output folder or the history cannot be
// used.
int RunConvertCommand(const ConvertOptions& options, std::FILE* out, std::FILE* err);

// What RunConvertCommand does once its signals, folder, history and clock
// are set up: the sources are read through `source_files`, the target files
// go to `target_files` (the folder of options.output_folder), each source is
// recorded in `history` unless it is null, the headers take their date from
// `clock`.
int ConvertSources(const ConvertOptions& options, FileSystem& source_files,
                   FileSystem& target_files, OddsHistory* history, Clock& clock, std::FILE* out,
                   std::FILE* err);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_CONVERT_COMMAND_H_
