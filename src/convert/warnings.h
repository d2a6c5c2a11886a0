// Warnings and races in words, for the front ends.
#ifndef TORVIK2PAT_CONVERT_WARNINGS_H_
#define TORVIK2PAT_CONVERT_WARNINGS_H_

#include <string>

#include "base/messages.h"
#include "convert/events.h"
#include "odds/race_header.h"

namespace torvik2pat {

// A race as Shift-JIS bytes: "中山 meeting 5 day 8 race 11", in Japanese
// "第5回中山8日目11R"; "(no race header)" for the empty race before the
// first race header line.
std::string RaceLabel(const RaceHeader& race, Language language);

// What a warning says, as Shift-JIS bytes, without the source and line it
// concerns: 'the quinella block of 中山 meeting 5 day 8 race 11 has no "==="
// of its own and ran over 中山 meeting 5 day 8 race 12 (line 40); they get no
// files'.
std::string WarningText(const Warning& warning, Language language);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CONVERT_WARNINGS_H_
