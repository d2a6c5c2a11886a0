// A race as a bettor names it: the course and the race number with "R"
// ("中山11R"), then the race name where there is room. One rule for every
// place people read a race (watch's lines, convert's race lines, the
// history's text, the board); the bytes are Shift-JIS, as the files hold
// the course and the name, for the front end to show.
#ifndef TORVIK2PAT_FILES_RACE_LABEL_H_
#define TORVIK2PAT_FILES_RACE_LABEL_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "files/target_decoder.h"
#include "odds/race_header.h"

namespace torvik2pat {

// The course's name without its blanks (half- and full-width) at either
// end, then the race number in digits and "R": "中山11R", "阪神1R". A race
// number of 0 or below (none in the file) gives the course alone; a blank
// course the number and "R" alone.
std::string RaceLabel(std::string_view course, int race_number);

// The label of the race of a target file's header, and of a race header
// line (its number rounded half away from zero, as the files write it).
std::string RaceLabelOfHeader(const DecodedHeader& header);
std::string RaceLabelOfRace(const RaceHeader& race);

// The race name without its blanks at either end.
std::string TrimmedRaceName(std::string_view race_name);

// The columns a Shift-JIS text takes on a terminal: one a byte (a two-byte
// character is full-width, a one-byte one half-width).
inline size_t SjisColumns(std::string_view text) { return text.size(); }

// `label`, then a blank and the race name (TrimmedRaceName) when the whole
// fits in `columns`; the label alone when it does not (a name is never
// cut: half a name misleads) or the name is blank.
std::string RaceLabelWithName(std::string_view label, std::string_view race_name, size_t columns);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_FILES_RACE_LABEL_H_
