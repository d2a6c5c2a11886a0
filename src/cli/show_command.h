// `torvik2pat show`: the target files as mkb reads them, with every problem
// found in them.
#ifndef TORVIK2PAT_CLI_SHOW_COMMAND_H_
#define TORVIK2PAT_CLI_SHOW_COMMAND_H_

#include <cstdio>
#include <string>
#include <vector>

#include "files/target_decoder.h"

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

// The JSON object of one decoded file, without a line end. `path` is the
// name given; `unreadable`, when not empty, says why the file could not be
// read (then `file` is not looked at).
std::string ShowJson(const std::string& path, const DecodedTargetFile* file,
                     const std::string& unreadable);

// The text of one decoded file for a terminal, in the locale's encoding,
// each line ending in "\n".
std::string ShowText(const std::string& path, const DecodedTargetFile& file);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_SHOW_COMMAND_H_
