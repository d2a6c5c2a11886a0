// What the command line says about errors, races and warnings, in the
// locale's language and encoding (through the message catalogue). Texts
// from the source (course names, target names) are Shift-JIS and are
// converted; paths the user gave are in the locale's encoding already.
#ifndef TORVIK2PAT_CLI_COMMAND_TEXTS_H_
#define TORVIK2PAT_CLI_COMMAND_TEXTS_H_

#include <string>

#include "convert/events.h"
#include "odds/race_header.h"

namespace torvik2pat {

// The meaning of an error number: "disk full"; "error" for a number
// without a meaning of its own. kNoRace has one too.
std::string ErrorMeaningText(int error_number);

// The same in English whatever the locale (for JSON); the key of its
// translation.
const char* ErrorMeaningEnglish(int error_number);

// "error 61: disk full".
std::string NumberedErrorText(int error_number);

// "中山 meeting 5 day 8 race 11"; "(no race header)" for the empty race
// before the first race header line.
std::string RaceText(const RaceHeader& race);

// "warning: " and what the warning says, without the source and line it
// concerns.
std::string WarningLineText(const Warning& warning);

// "36 races, 72 files, 0 warnings".
std::string SummaryText(int races, int files, int warnings);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_COMMAND_TEXTS_H_
