#include "run/error_recovery.h"

#include <string>

#include "console/console.h"
#include "run/run_error.h"
#include "run/texts.h"

namespace torvik2pat {

AfterError HandleRunError(Run& run, int error_number) {
  Console& console = run.console;
  for (int i = 0; i < 11; ++i) console.Beep();

  const std::string blank_row(80, ' ');
  console.MoveCursor(12, 1);
  console.PrintText(blank_row, true);
  if (error_number == kFileNotFound) {
    console.SetColor(kRed + kBlinking);
    console.MoveCursor(10, 28);
    console.PrintText(kFileNotFoundMessage, true);
  } else {
    console.SetColor(kCyan + kBlinking);
    console.MoveCursor(10, 28);
    console.PrintText(kErrorMessage, false);
    // The console's number form: a blank for the sign, the digits, a blank.
    console.PrintText(" " + std::to_string(error_number) + " ", true);
  }
  console.MoveCursor(16, 1);
  console.PrintText(blank_row, true);
  console.SetColor(kWhite + kBlinking);
  console.MoveCursor(17, 20);
  console.PrintText(kRestartPrompt, true);

  run.source.Close();
  // An unfinished target file goes; the restarted run can open file 3 again.
  run.target.Abandon();

  if (console.ReadKey() == "0") {
    console.ClearScreen();
    return AfterError::kEnd;
  }
  return AfterError::kRestart;
}

}  // namespace torvik2pat
