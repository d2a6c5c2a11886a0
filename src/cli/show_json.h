// The JSON object `show --json` prints of a target file: English keys and
// messages, texts in UTF-8, on one line.
#ifndef TORVIK2PAT_CLI_SHOW_JSON_H_
#define TORVIK2PAT_CLI_SHOW_JSON_H_

#include <cstddef>
#include <optional>
#include <string>

#include "files/target_decoder.h"

namespace torvik2pat {

// Appends the object of one decoded file to *out, without a line end.
void AppendShowJson(const std::string& path, const DecodedTargetFile& file, std::string* out);

// Appends the object of a file that was not decoded, for `problem` of the
// whole file (it cannot be read, it is an odds file, it does not end): its
// kind by its name, `size` when known, the problem, and null for the rest.
void AppendShowJsonOfUndecoded(const std::string& path, std::optional<size_t> size,
                               const DecodeProblem& problem, std::string* out);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_SHOW_JSON_H_
