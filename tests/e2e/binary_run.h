// The real program run as a script runs it: no terminal, standard input
// from a pipe or /dev/null, standard output and error into pipes.
#ifndef TORVIK2PAT_E2E_BINARY_RUN_H_
#define TORVIK2PAT_E2E_BINARY_RUN_H_

#include <optional>
#include <string>
#include <vector>

namespace torvik2pat {

struct BinaryRun {
  int status = -1;  // the exit status; -1 when it ended by a signal
  std::string out;
  std::string err;
};

// An English UTF-8 locale.
extern const std::vector<std::string> kEnglishUtf8;

// Runs `torvik2pat ARGUMENTS` in the current folder, with `input` on
// standard input through a pipe (/dev/null when there is none), in the
// environment given; the program of the build tree or another copy.
BinaryRun RunBinary(const std::vector<std::string>& arguments,
                    const std::optional<std::string>& input = std::nullopt,
                    const std::vector<std::string>& environment = kEnglishUtf8,
                    const std::string& binary = TORVIK2PAT_BINARY);

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_E2E_BINARY_RUN_H_
