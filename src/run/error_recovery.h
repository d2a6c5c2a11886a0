// The error screen and the restart.
#ifndef TORVIK2PAT_RUN_ERROR_RECOVERY_H_
#define TORVIK2PAT_RUN_ERROR_RECOVERY_H_

#include "run/run.h"

namespace torvik2pat {

enum class AfterError { kRestart, kEnd };

// Sounds 11 beeps, shows the error (53 with its own message, any other as a
// number), closes the source file and any unfinished target file (which is
// removed), and waits for a key: "0" clears the screen and ends the program,
// any other key restarts the run at the title screen.
AfterError HandleRunError(Run& run, int error_number);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_RUN_ERROR_RECOVERY_H_
