/*
 * Turns a decoded "zo-" file into one record per horse, each repeating the file's race fields, and
 * reads odds text back as a number.
 */
#include "files/win_odds.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "base/fields.h"
#include "files/race_label.h"
#include "files/target_decoder.h"
#include "files/target_kind.h"

namespace torvik2pat {

std::optional<double> ShownOddsValue(std::string_view shown) {
  if (shown.empty()) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(shown.data(), shown.data() + shown.size(), value);
  // from_chars stops at the first character it cannot use, so "12.4x" fails the `end` test; "inf"
  // and "nan" parse, and isfinite refuses them.
  if (ec != std::errc() || end != shown.data() + shown.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::vector<HorseWinOdds> WinOddsOfFile(std::string_view name, std::string_view bytes) {
  std::vector<HorseWinOdds> horses;
  // An empty optional equals no kind, so unknown prefixes also leave here, before any decoding.
  if (TargetKindOfName(name) != TargetKind::kBracketWinPlace) return horses;
  const DecodedTargetFile file = DecodeTargetFile(name, bytes);
  // The kind rests on the prefix alone: "zo-06511.txt" gets this far and has an empty race id.
  const std::string race_id = RaceIdOfName(name).value_or("");
  const std::string race_name(TrimTrailingBlanks(file.header.race_name));
  const std::string label = RaceLabelOfHeader(file.header);
  for (const DecodedHorse& decoded : file.horses) {
    HorseWinOdds horse;
    horse.race_id = race_id;
    horse.race_name = race_name;
    horse.horse = decoded.horse;
    horse.scratched = decoded.scratched;
    horse.label = label;
    horse.odds = OddsAsShown(decoded.win, decoded.scratched);
    horses.push_back(std::move(horse));
  }
  return horses;
}

}  // namespace torvik2pat
