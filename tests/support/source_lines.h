// Source lines for tests, laid out byte by byte as odds source files hold
// them.
#ifndef TORVIK2PAT_TESTS_SUPPORT_SOURCE_LINES_H_
#define TORVIK2PAT_TESTS_SUPPORT_SOURCE_LINES_H_

#include <string>
#include <string_view>

namespace torvik2pat {

struct RaceHeaderFields {
  std::string meeting = "5";
  std::string course = "\x92\x86\x8E\x52";  // 中山
  std::string day = "8";
  std::string race_number = "11";
  std::string race_name;
  std::string race_class;
  std::string odds_time = "14:25";
};

// The race of the banner 「第3回東京5日目 11 R」: meeting 3, 東京, day 5,
// race 11, odds at 15:20.
RaceHeaderFields TokyoRace11();

// A 78-byte race header line: each field padded with spaces to its width,
// "Ｒ" at bytes 18-19.
std::string MakeRaceHeaderLine(const RaceHeaderFields& fields);

// Puts `field` into `line` from 1-based byte `position` on, lengthening the
// line with spaces where needed.
void PutField(std::string& line, int position, std::string_view field);

// A number as printf's `format` writes it, e.g. "%5.1f".
std::string FormatValue(const char* format, double value);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_TESTS_SUPPORT_SOURCE_LINES_H_
