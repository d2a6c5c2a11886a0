// The terminal run on Windows: not there yet; the commands are.
#include "run/terminal_run.h"

namespace torvik2pat {

int RunOnTerminal(const std::string& first_answer, TerminalRunReporter& reporter) {
  (void)first_answer;
  reporter.Tell(TerminalRunNotice::kNoTerminal, "");
  return 1;
}

}  // namespace torvik2pat
