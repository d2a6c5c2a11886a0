// `torvik2pat convert`: the conversion for scripts, without a terminal.
#ifndef TORVIK2PAT_CLI_CONVERT_COMMAND_H_
#define TORVIK2PAT_CLI_CONVERT_COMMAND_H_

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}  // namespace CLI

namespace torvik2pat {

class PosixFileSystem;
class RunError;
struct Warning;

struct ConvertOptions {
  // Where the target files go.
  std::string output_folder = ".";
  // The date of the target headers, "yyyy-mm-dd"; today when not given.
  std::optional<std::string> date;
  // Only warnings and errors are printed.
  bool quiet = false;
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
// summary per source, unless quiet; on `err`, a line per error or warning,
// "torvik2pat: PATH[:LINE]: ...". Text is in the locale's encoding,
// Japanese under a Japanese locale (the caller sets the locale and binds the
// message catalogue first). With a history, each source converted is
// recorded in it after its files are committed (a history that cannot be
// opened ends the command before any source). Returns 0 when every source
// converted (and was recorded), 1 when any failed or held no race (the
// others are still converted) or the output folder or the history cannot be
// used.
int RunConvertCommand(const ConvertOptions& options, std::FILE* out, std::FILE* err);

// Shared with the other commands that convert.

// Adds to `command` the options of the target folder (-o, --output DIR, into
// *folder) and of the headers' date (--date YYYY-MM-DD, into *date, which
// must be a real date; `date_help` says its default).
void AddFolderAndDateOptions(CLI::App& command, std::string* folder,
                             std::optional<std::string>* date, const char* date_help);

// Writes `line` and a line end on `stream`, at once.
void PrintLine(std::FILE* stream, const std::string& line);

// What a conversion's error says on stderr: "torvik2pat: in/nif1224.jra:523:
// error 6: a number too large for the target files (uo-06511.jra not
// written)"; `source` is the path the user gave, `output_folder` the
// folder of the target files.
std::string ErrorLine(const RunError& error, const std::string& source,
                      const std::string& output_folder);

// What a warning says on stderr: "torvik2pat: PATH:LINE: warning: ...".
std::string WarningMessageLine(const std::string& source, const Warning& warning);

// The target folder at `path`, opened; nothing, after saying why on `err`
// (76 for a folder that is not there), when it cannot be used.
std::unique_ptr<PosixFileSystem> OpenTargetFolder(const std::string& path, std::FILE* err);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_CONVERT_COMMAND_H_
