/*
 * Starts the program on the terminal of stdin and stdout: it checks both streams, arranges the
 * stop steps, creates files, console and clock, and hands them to the run driver. A missing
 * terminal or a console that does not start is told to the reporter and ends with status 1. A
 * locale without Japanese is only told, and the run goes on.
 */
#include "run/terminal_run.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "base/clock.h"
#include "base/file_system.h"
#include "base/locale.h"
#include "base/stop_signals.h"
#include "console/terminal_console.h"
#include "console/tones.h"
#include "run/run_driver.h"

namespace torvik2pat {
namespace {

TerminalRunNotice NoticeOf(TerminalStartError error) {
  switch (error) {
    case TerminalStartError::kInUse:
      return TerminalRunNotice::kTerminalInUse;
    case TerminalStartError::kTermNotSet:
      return TerminalRunNotice::kTermNotSet;
    case TerminalStartError::kUnknownType:
      return TerminalRunNotice::kUnknownTerminalType;
    // Leaves the switch for the return below it, which also gives the function a value on every
    // path.
    case TerminalStartError::kNoCursorMovement:
      break;
  }
  return TerminalRunNotice::kCannotMoveCursor;
}

}  // namespace

int RunOnTerminal(const std::string& first_answer, TerminalRunReporter& reporter) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    reporter.Tell(TerminalRunNotice::kNoTerminal, "");
    return 1;
  }
  if (!LocaleShowsJapanese()) {
    reporter.Tell(TerminalRunNotice::kLocaleWithoutJapanese, LocaleCodeset());
  }
  // On a stop the files not yet committed go first, then the console
  // restores the terminal.
  InstallStopSignals();
  AddStopStep(PosixFileSystem::RemoveUnfinishedFiles);
  PosixFileSystem files;
  TerminalStartError error = TerminalStartError::kInUse;
  std::unique_ptr<TerminalConsole> console =
      TerminalConsole::Start(files, MakeTonePlayer(), &error);
  if (console == nullptr) {
    const char* term = std::getenv("TERM");
    // getenv gives null when TERM is unset, and a std::string must not be built from a null
    // pointer.
    reporter.Tell(NoticeOf(error), term != nullptr ? term : "");
    return 1;
  }
  SystemClock clock;
  const int status = RunDriver(*console, files, clock, first_answer);
  console.reset();  // the terminal as it was
  return status;
}

}  // namespace torvik2pat
