// Race header lines: recognising them and cutting their fields.
#ifndef TORVIK2PAT_ODDS_RACE_HEADER_H_
#define TORVIK2PAT_ODDS_RACE_HEADER_H_

#include <string>
#include <string_view>

namespace torvik2pat {

// The current race, cut from its race header line.
struct RaceHeader {
  std::string meeting;     // byte 3
  std::string course;      // bytes 6-9
  std::string day;         // byte 10
  float race_number = 0;   // bytes 16-17, by the leading-number rule
  std::string race_name;   // bytes 21-47
  std::string race_class;  // bytes 49-68, with the class suffix
  std::string odds_time;   // bytes 70-78
};

// A race header line has its first "Ｒ" at byte 18.
bool IsRaceHeaderLine(std::string_view line);

// Cuts the fields of a race header line. The class field gets its suffix:
// ending in "万" it gains "下", ending in "０" it gains "万下"; a class field
// of fewer than 2 bytes stays as cut. Raises RunError 6 for a race number
// beyond the single-precision range.
RaceHeader CutRaceHeader(std::string_view line);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_ODDS_RACE_HEADER_H_
