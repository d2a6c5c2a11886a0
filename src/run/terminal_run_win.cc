// The terminal run on Windows, in the console of stdin and stdout.
#include <memory>

#include "base/clock.h"
#include "base/file_system.h"
#include "base/stop_signals.h"
#include "console/tones.h"
#include "console/windows_console.h"
#include "run/run_driver.h"
#include "run/terminal_run.h"

namespace torvik2pat {

int RunOnTerminal(const std::string& first_answer, TerminalRunReporter& reporter) {
  // On a stop the files not yet committed go first, then the console is
  // restored.
  InstallStopSignals();
  AddStopStep(PosixFileSystem::RemoveUnfinishedFiles);
  PosixFileSystem files;
  std::unique_ptr<WindowsConsole> console = WindowsConsole::Start(files, MakeTonePlayer());
  if (console == nullptr) {
    reporter.Tell(TerminalRunNotice::kNoTerminal, "");
    return 1;
  }
  SystemClock clock;
  const int status = RunDriver(*console, files, clock, first_answer);
  console.reset();
  return status;
}

}  // namespace torvik2pat
