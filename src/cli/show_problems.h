// What `show` says of each problem it finds in a target file.
#ifndef TORVIK2PAT_CLI_SHOW_PROBLEMS_H_
#define TORVIK2PAT_CLI_SHOW_PROBLEMS_H_

#include <string>
#include <string_view>

#include "files/target_decoder.h"

namespace torvik2pat {

// The English text of a problem, "%1$s" and "%2$s" where its arguments go:
// ASCII, and the key of its translation in the catalogue.
const char* ProblemPattern(ProblemKind kind);

// Appends a problem's message from its pattern (the English one or a
// translation) to *out: the arguments filled in, then the bytes found,
// quoted, each byte outside printable ASCII (and '"', '\') as \xNN.
void AppendProblemMessage(const DecodeProblem& problem, std::string_view pattern, std::string* out);

// The same as a text of its own.
std::string ProblemMessage(const DecodeProblem& problem, std::string_view pattern);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_SHOW_PROBLEMS_H_
