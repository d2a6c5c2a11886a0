// The error screen and the restart.
#ifndef TORVIK2PAT_RUN_ERROR_RECOVERY_H_
#define TORVIK2PAT_RUN_ERROR_RECOVERY_H_

namespace torvik2pat {

class Console;
class RunError;
struct PassContext;

enum class AfterError { kRestart, kEnd };

// Shows the error screen and waits for a key: "0" clears the screen and ends
// the program, any other key restarts the run at the title screen. The
// source file and any unfinished target file are closed before it is
// entered (an unfinished target file is removed). `context` says how far
// the pass had come, for the words of rows 19 and 20.
AfterError HandleRunError(Console& console, const RunError& error, const PassContext& context);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_RUN_ERROR_RECOVERY_H_
