/*
 * Builds fixed-column text by overwriting bytes at 1-based positions, so a two-byte character
 * fills two columns.
 */
#include "support/source_lines.h"

#include <cstdio>

namespace torvik2pat {
namespace {

// Pads first and then cuts to `width` bytes, so the line keeps its length: "3" in width 2 becomes
// "3 ". The cut may split a two-byte character.
void Put(std::string& line, int position, int width, const std::string& field) {
  line.replace(
      static_cast<size_t>(position - 1), static_cast<size_t>(width),
      (field + std::string(static_cast<size_t>(width), ' ')).substr(0, static_cast<size_t>(width)));
}

}  // namespace

void PutField(std::string& line, int position, std::string_view field) {
  size_t at = static_cast<size_t>(position - 1);
  // Three bytes at position 80 of a 78-byte line give `at` 79 and grow it to 82.
  if (line.size() < at + field.size()) line.resize(at + field.size(), ' ');
  line.replace(at, field.size(), field);
}

std::string FormatValue(const char* format, double value) {
  char text[32];
  // Longer output is cut to 31 characters plus the terminator.
  std::snprintf(text, sizeof text, format, value);
  return text;
}

RaceHeaderFields TokyoRace11() {
  RaceHeaderFields fields;
  fields.meeting = "3";
  fields.course = "\x93\x8C\x8B\x9E";  // 東京
  fields.day = "5";
  fields.race_number = "11";
  fields.odds_time = "15:20";
  return fields;
}

std::string MakeRaceHeaderLine(const RaceHeaderFields& fields) {
  std::string line(78, ' ');
  Put(line, 3, 1, fields.meeting);
  Put(line, 6, 4, fields.course);
  Put(line, 10, 1, fields.day);
  Put(line, 16, 2, fields.race_number);
  Put(line, 18, 2, "\x82\x71");
  Put(line, 21, 27, fields.race_name);
  Put(line, 49, 20, fields.race_class);
  // Bytes 70 to 78, the end of the line.
  Put(line, 70, 9, fields.odds_time);
  return line;
}

}  // namespace torvik2pat
