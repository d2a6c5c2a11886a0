// `torvik2pat show`: the target files as mkb reads them, with every problem
// found in them.
#ifndef TORVIK2PAT_CLI_SHOW_COMMAND_H_
#define TORVIK2PAT_CLI_SHOW_COMMAND_H_

#include <cstdio>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace torvik2pat {

struct ShowOptions {
  // One JSON object per file and line instead of the text for a terminal.
  bool json = false;
  // Paths of the "zo-" and "uo-" files; "-" for the standard input.
  std::vector<std::string> files;
};

// Adds the `show` subcommand to `app`, filling *options when it is given.
CLI::App* AddShowCommand(CLI::App& app, ShowOptions* options);

// Decodes every file in order and prints it on `out`: aligned text in the
// locale's encoding, or with --json one object per line (English keys and
// messages, texts in UTF-8). Of each file only what the decoder looks at is
// kept. A file that cannot be read, an odds file and an input without an
// end are each said in one line on `err`, "torvik2pat: PATH: ...", and the
// other files are still shown. Returns 0 when every file is sound, 1 when
// any has a problem or is no target file.
int RunShowCommand(const ShowOptions& options, std::FILE* out, std::FILE* err);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_SHOW_COMMAND_H_
