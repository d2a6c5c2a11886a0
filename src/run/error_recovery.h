// The error screen and the restart.
#ifndef TORVIK2PAT_RUN_ERROR_RECOVERY_H_
#define TORVIK2PAT_RUN_ERROR_RECOVERY_H_

namespace torvik2pat {

class Console;
class RunError;

enum class AfterError { kRestart, kEnd };

// Shows the error screen and waits for a key: "0" clears the screen and ends
// the program, any other key restarts the run at the title screen. The
// source file and any unfinished target file are closed before it is
// entered (an unfinished target file is removed).
AfterError HandleRunError(Console& console, const RunError& error);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_RUN_ERROR_RECOVERY_H_
