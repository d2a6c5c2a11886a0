#include "files/race_label.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "base/sjis.h"

namespace torvik2pat {
namespace {

// "　" (2 bytes): the full-width blank.
constexpr std::string_view kFullWidthBlank = "\x81\x40";

// The text without half- and full-width blanks at either end. The end is
// read from the start, so that a trail byte is never taken for a blank's.
std::string_view TrimAllBlanks(std::string_view text) {
  size_t start = 0;
  size_t end = 0;  // past the last character that is no blank
  bool started = false;
  for (size_t at = 0; at < text.size();) {
    const size_t length = static_cast<size_t>(SjisCharLength(text, at));
    const std::string_view character = text.substr(at, length);
    const bool blank = character == " " || character == kFullWidthBlank;
    if (!blank) {
      if (!started) start = at;
      started = true;
      end = at + length;
    }
    at += length;
  }
  return started ? text.substr(start, end - start) : std::string_view();
}

// The largest race number a label shows whole; a larger one stands as it.
constexpr double kLargestRaceNumber = 1e9;

}  // namespace

std::string RaceLabel(std::string_view course, int race_number) {
  std::string label(TrimAllBlanks(course));
  if (race_number > 0) label += std::to_string(race_number) + "R";
  return label;
}

std::string RaceLabelOfHeader(const DecodedHeader& header) {
  int number = 0;
  if (header.race.is_number()) {
    const double value = std::strtod(header.race.number.c_str(), nullptr);
    if (std::isfinite(value) && value > 0 && value <= kLargestRaceNumber) {
      number = static_cast<int>(std::lround(value));
    }
  }
  return RaceLabel(header.course, number);
}

std::string RaceLabelOfRace(const RaceHeader& race) {
  const double value = race.race_number;
  const int number = std::isfinite(value) && value > 0 && value <= kLargestRaceNumber
                         ? static_cast<int>(std::lround(value))
                         : 0;
  return RaceLabel(race.course, number);
}

std::string TrimmedRaceName(std::string_view race_name) {
  return std::string(TrimAllBlanks(race_name));
}

std::string RaceLabelWithName(std::string_view label, std::string_view race_name, size_t columns) {
  std::string text(label);
  const std::string_view name = TrimAllBlanks(race_name);
  if (name.empty() || SjisColumns(label) + 1 + SjisColumns(name) > columns) return text;
  text += ' ';
  text += name;
  return text;
}

}  // namespace torvik2pat
