// The run: title screen, date prompt, the scan of the odds source file, the
// end of the run and the hand-over to mkb, with the one error handler
// around it all.
#ifndef TORVIK2PAT_RUN_RUN_DRIVER_H_
#define TORVIK2PAT_RUN_RUN_DRIVER_H_

#include "run/run.h"

namespace torvik2pat {

// Runs the program until it ends or hands over. Returns the exit status when
// the user ends it with "0" on the error screen, or when the console's
// RunProgram comes back (only a test console does).
int RunDriver(Run& run);

// The steps of one run, in their order. Each raises RunError on failure.
void ShowTitleScreen(Run& run);
void AskSourceDate(Run& run);
void OpenSourceFile(Run& run);
void ScanSource(Run& run);
void ShowRaceBanner(Run& run);
void FinishRun(Run& run);

// Recolours the two words of the title line "TORVIK ->PAT" on row 14 ("->"
// keeps its colour); the colour set last stays in force.
void ColorTitleWords(Run& run, int torvik_color, int pat_color);

// The tone sequences of a race banner and of the end of the run.
void BannerTones(Run& run);
void ClosingTones(Run& run);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_RUN_RUN_DRIVER_H_
