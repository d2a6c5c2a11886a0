/*
 * Recognises a race header line, cuts it by fixed byte positions into a RaceHeader, and derives
 * the banner's text and colour from the cut fields. The positions hold only for a line that
 * IsRaceHeaderLine accepts, so that test comes first.
 */
#include "run/race_header.h"

#include <cmath>
#include <cstdio>

#include "console/console.h"
#include "odds/leading_number.h"
#include "run/fields.h"
#include "run/texts.h"

namespace torvik2pat {

bool IsRaceHeaderLine(std::string_view line) { return FindText(line, kRaceMark) == 18; }

RaceHeader CutRaceHeader(std::string_view line) {
  RaceHeader header;
  header.meeting = CutField(line, 3, 1);
  header.course = CutField(line, 6, 4);
  header.day = CutField(line, 10, 1);
  header.race_number = ParseLeadingNumber(CutField(line, 16, 2));
  header.race_name = CutField(line, 21, 27);
  header.race_class = CutField(line, 49, 20);
  header.odds_time = CutField(line, 70, 9);

  std::string& race_class = header.race_class;
  // Without this guard, size() - 2 would wrap around for a shorter field.
  if (race_class.size() >= 2) {
    std::string_view last_two = std::string_view(race_class).substr(race_class.size() - 2);
    if (last_two == kMan) {
      race_class += kShita;
    } else if (last_two == kZenkakuZero) {
      race_class += kManShita;
    }
  }
  return header;
}

std::string BannerText(const RaceHeader& header) {
  // Half away from zero, as the console prints a number rounded to a whole.
  char number[32];
  // Rounding first makes 2.5 print as 3, where printf alone would usually give 2. Adding 0.0 turns
  // a negative zero, as from -0.3, into plain 0.
  std::snprintf(number, sizeof number, "%2.0f", std::round(header.race_number) + 0.0);
  std::string text;
  text += kBannerOpen;
  text += header.meeting;
  text += kBannerMeeting;
  text += header.course;
  text += header.day;
  text += kBannerDay;
  text += ' ';
  text += number;
  text += kBannerClose;
  return text;
}

// The comparison is exact, so a name with padding left in it gets green.
int BannerColor(std::string_view course) {
  for (std::string_view east : {kNakayama, kTokyo, kNiigata, kFukushima}) {
    if (course == east) return kYellow;
  }
  for (std::string_view west : {kHanshin, kKyoto, kKokura, kChukyo}) {
    if (course == west) return kCyan;
  }
  return kGreen;
}

}  // namespace torvik2pat
