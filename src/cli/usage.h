// The command line's help and usage errors in the user's language.
#ifndef TORVIK2PAT_CLI_USAGE_H_
#define TORVIK2PAT_CLI_USAGE_H_

#include <string>

namespace CLI {
class App;
class Error;
}  // namespace CLI

namespace torvik2pat {

// Translates what the help of `app` and of its subcommands prints besides
// the descriptions: the headings ("Usage:", "Options:", "Positionals:",
// "Subcommands:"), the "REQUIRED" mark and the help and version flags'
// descriptions. Called once every option and subcommand is added.
void TranslateHelp(CLI::App& app);

// What a usage error of parsing `app` says, without the program's name:
// "unknown option: --frobnicate", "SOURCE is required", "--output needs a
// value", "--date: not a real date in the form YYYY-MM-DD: 2024-02-30". An
// unknown option is named before anything missing.
std::string UsageErrorText(const CLI::Error& error, const CLI::App& app);

// The one line after a usage error of `command` (the program or one of its
// subcommands): its usage and where its help is, "Usage: torvik2pat watch
// [OPTIONS] SOURCE (see torvik2pat watch --help)"; the second part alone
// when the whole would pass 80 columns.
std::string UsageHintLine(const CLI::App& command);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_USAGE_H_
