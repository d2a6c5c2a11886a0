// The terminal run: title screen, date prompt, the conversion of the odds
// source file on screen, the end of the run and the hand-over to mkb, with
// the one error handler around it all.
#ifndef TORVIK2PAT_RUN_RUN_DRIVER_H_
#define TORVIK2PAT_RUN_RUN_DRIVER_H_

#include <string>

#include "odds/source_reader.h"

namespace torvik2pat {

class Clock;
class Console;
class FileSystem;

// Runs the program until it ends or hands over, in the folder of `files`
// (the source file, the target files and mkb are all there); `clock` gives
// the date of an empty answer and of the target headers. A `first_answer`
// that is not empty is the answer at the first prompt (as if typed there and
// ended with Enter); after a restart the prompt waits for the user. Returns the
// exit status when the user ends it with "0" on the error screen, or when
// the console's RunProgram comes back (only a test console does). Every pass
// from the title screen starts from fresh data: nothing of a failed pass
// reaches the next one.
int RunDriver(Console& console, FileSystem& files, Clock& clock,
              const std::string& first_answer = {});

// "nif" + date + ".jra".
std::string SourceFileName(const std::string& source_date);

// Opens the source file of the folder, or the one whose name differs from it
// only in ASCII letter case; when neither exists, the same again with the
// name's full-width digits and letters in their ASCII forms. Raises
// RunError naming the file: 64 for a name that is no plain file name of the
// folder, 53 when there is no such file (named as given), or the number of
// the system's failure (64 for a name too long). The console shows each
// step before a read of the source waits for its bytes.
SourceReader OpenSourceFile(FileSystem& files, const std::string& name, Console& console);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_RUN_RUN_DRIVER_H_
