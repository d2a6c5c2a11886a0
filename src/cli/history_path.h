// Where the odds history of a conversion may not be: a file the run reads
// as a source, or a file its conversions may replace or --prune remove.
#ifndef TORVIK2PAT_CLI_HISTORY_PATH_H_
#define TORVIK2PAT_CLI_HISTORY_PATH_H_

#include <optional>
#include <string>
#include <vector>

namespace torvik2pat {

// The sources a run reads: paths as given ("-" is standard input and names
// no file), or every odds file name of a folder (nifMMDD.jra in any ASCII
// case, as `watch --today` follows them).
struct RunSources {
  std::vector<std::string> paths;
  // The source's name is found whatever its ASCII case (as `watch` finds
  // it).
  bool any_case = false;
  // The folder whose odds files of every day are sources; none when empty.
  std::string day_folder;
};

// Why `history` (a path as given) cannot be the odds history of a run that
// reads `sources` and writes the target files of `output_folder`, in the
// user's words: it is one of the sources (the same name in the same folder,
// symbolic links followed, or the same file), or a name of the target files
// in the output folder, which a conversion may replace and --prune removes.
// Nothing when it can.
std::optional<std::string> RefusedHistoryPath(const std::string& history, const RunSources& sources,
                                              const std::string& output_folder);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_HISTORY_PATH_H_
