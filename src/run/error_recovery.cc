/*
 * Shows the error, then blocks on a single key press and turns it into the caller's choice between
 * ending and restarting.
 */
#include "run/error_recovery.h"

#include "base/error.h"
#include "console/console.h"
#include "run/screens.h"

namespace torvik2pat {

AfterError HandleRunError(Console& console, const RunError& error, const PassContext& context) {
  ShowErrorScreen(console, error, context);
  if (console.ReadKey() == "0") {
    console.ClearScreen();
    return AfterError::kEnd;
  }
  return AfterError::kRestart;
}

}  // namespace torvik2pat
