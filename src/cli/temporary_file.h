// A file of the temporary folder that a command hands to another program
// (the moves of a version, for the --exec command of watch).
#ifndef TORVIK2PAT_CLI_TEMPORARY_FILE_H_
#define TORVIK2PAT_CLI_TEMPORARY_FILE_H_

#include <optional>
#include <string>

namespace torvik2pat {

// Writes `bytes` into a new file of the first temporary folder that takes
// it (as a spool's), named PREFIX + 6 characters + SUFFIX, that only the
// user may read; its path, or nothing with the errno in *err (the first
// folder's, when none takes it; no file left).
std::optional<std::string> WriteTemporaryFile(const std::string& prefix, const std::string& suffix,
                                              const std::string& bytes, int* err);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_TEMPORARY_FILE_H_
