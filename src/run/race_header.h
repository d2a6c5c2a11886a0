// Race header lines: recognising them, cutting their fields, the banner.
#ifndef TORVIK2PAT_RUN_RACE_HEADER_H_
#define TORVIK2PAT_RUN_RACE_HEADER_H_

#include <string>
#include <string_view>

#include "run/run.h"

namespace torvik2pat {

// A race header line has its first "Ｒ" at byte 18.
bool IsRaceHeaderLine(std::string_view line);

// Cuts the fields of a race header line. The class field gets its suffix:
// ending in "万" it gains "下", ending in "０" it gains "万下"; a class field
// of fewer than 2 bytes stays as cut. Raises RunError 6 for a race number
// beyond the single-precision range.
RaceHeader CutRaceHeader(std::string_view line);

// The banner of the race, e.g. 「第3回東京5日目 11 R」: meeting, course, day
// and the race number rounded and right-aligned in two characters.
std::string BannerText(const RaceHeader& header);

// The banner's colour code by racecourse: yellow for 中山, 東京, 新潟, 福島;
// cyan for 阪神, 京都, 小倉, 中京; green for any other.
int BannerColor(std::string_view course);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_RUN_RACE_HEADER_H_
