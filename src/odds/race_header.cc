/*
 * Recognises a race header line by where its mark stands, and cuts such a line at fixed byte
 * positions into a RaceHeader, completing the class text according to its ending.
 */
#include "odds/race_header.h"

#include "base/fields.h"
#include "base/texts.h"
#include "odds/leading_number.h"

namespace torvik2pat {

bool IsRaceHeaderLine(std::string_view line) {
  // An earlier "Ｒ" would begin within the first 17 bytes: the first 19 say it all.
  return FindText(line.substr(0, 19), kRaceMark) == 18;
}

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
  // With fewer than two bytes, size() - 2 would wrap round and substr would throw.
  if (race_class.size() >= 2) {
    // A view into race_class itself, so it must not be used once += has changed the string.
    std::string_view last_two = std::string_view(race_class).substr(race_class.size() - 2);
    if (last_two == kMan) {
      race_class += kShita;
    } else if (last_two == kZenkakuZero) {
      race_class += kManShita;
    }
  }
  return header;
}

}  // namespace torvik2pat
