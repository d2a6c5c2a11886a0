/*
 * Writes the board's JSON by appending to one string, from a day already loaded in memory. DayJson
 * summarises each race by its latest version, while AppendRaceJson writes one race across its
 * versions. RaceJson and PageDataJson share AppendRaceJson, so a race reads the same whether it is
 * asked for alone or embedded in a page. Names held in Shift_JIS go through AppendSjis; the other
 * strings are appended without conversion.
 */
#include "board/board_json.h"

#include <charconv>

#include "base/json_string.h"
#include "base/local_time.h"
#include "files/race_label.h"

namespace torvik2pat {
namespace {

constexpr size_t kMostIdBytes = 16;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void AppendSjis(std::string_view sjis, std::string* out) {
  AppendJsonString(SjisToUtf8(sjis), out);
}

// Blank becomes null, so a reader can tell a missing value from a text.
void AppendOptionalText(std::string_view text, std::string* out) {
  if (text.empty()) {
    *out += "null";
  } else {
    AppendJsonString(text, out);
  }
}

const char* Bool(bool value) { return value ? "true" : "false"; }

std::string VersionTime(const BoardVersion& version) {
  return LocalTimestamp(version.committed_at_ms, version.utc_offset_minutes);
}

void AppendRaceJson(const BoardDay& day, const BoardRace& race, std::string* out) {
  *out += "{\"race\":";
  AppendJsonString(race.race_id, out);
  *out += ",\"label\":";
  AppendJsonString(RaceLabel(race), out);
  *out += ",\"name\":";
  AppendSjis(race.race_name, out);
  *out += ",\"versions\":[";
  for (size_t i = 0; i < race.versions.size(); ++i) {
    const BoardRaceVersion& version = race.versions[i];
    // version.version is an index into day.versions, not the id; the id sent to the reader comes
    // from the entry found there.
    const BoardVersion& recorded = day.versions[version.version];
    *out += i > 0 ? ",{\"version\":" : "{\"version\":";
    *out += std::to_string(recorded.id);
    *out += ",\"at\":";
    AppendJsonString(VersionTime(recorded), out);
    *out += ",\"odds_time\":";
    AppendOptionalText(version.odds_time, out);
    *out += ",\"final\":";
    *out += Bool(version.final);
    *out += '}';
  }
  *out += "],\"horses\":[";
  // The arrays below are indexed from 0, horse numbers start at 1: index 0 is written as
  // "horse":1.
  const size_t horses = race.HorseCount();
  for (size_t horse = 0; horse < horses; ++horse) {
    *out += horse > 0 ? ",{\"horse\":" : "{\"horse\":";
    *out += std::to_string(horse + 1);
    // Writes one array for this horse with one entry per version, in the order of "versions"
    // above, so that entry i of each array belongs to version i. `key` brings the opening bracket
    // with it. horses[horse] is read without a check, so each version needs an entry for every
    // horse up to HorseCount().
    const auto list = [&](const char* key, auto append) {
      *out += key;
      for (size_t i = 0; i < race.versions.size(); ++i) {
        if (i > 0) *out += ',';
        append(race.versions[i].horses[horse]);
      }
      *out += ']';
    };
    list(",\"win\":[", [&](const BoardWinOdds& odds) {
      // A bare number cannot be blank, so blank odds become null to keep the array's positions
      // aligned.
      if (odds.odds.empty()) {
        *out += "null";
      } else {
        AppendJsonNumber(odds.odds, out);
      }
    });
    list(",\"odds\":[", [&](const BoardWinOdds& odds) { AppendJsonString(odds.odds, out); });
    list(",\"scratched\":[", [&](const BoardWinOdds& odds) { *out += Bool(odds.scratched); });
    *out += '}';
  }
  *out += "]}";
}

}  // namespace

bool IsRaceIdShape(std::string_view text) {
  if (text.empty() || text.size() > kMostIdBytes) return false;
  // Plain ASCII ranges do not depend on the locale, and bytes of multi-byte characters fall
  // outside all three, as do "/", "." and "%".
  for (const char c : text) {
    if (!IsDigit(c) && !(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z')) return false;
  }
  return true;
}

std::string RaceLabel(const BoardRace& race) {
  // The inner call is the overload taking course and number; its result is Shift_JIS and is
  // converted before the blank test.
  const std::string label = SjisToUtf8(RaceLabel(race.course, race.race_number));
  return label.empty() ? race.race_id : label;
}

std::string DayJson(const BoardDay& day) {
  std::string out = "{\"day\":";
  AppendOptionalText(day.date, &out);
  out += ",\"versions\":" + std::to_string(day.versions.size());
  // back() needs an element, so a day without versions gets both keys as null instead of losing
  // them.
  if (day.versions.empty()) {
    out += ",\"version\":null,\"updated_at\":null";
  } else {
    out += ",\"version\":" + std::to_string(day.versions.back().id);
    out += ",\"updated_at\":";
    AppendJsonString(VersionTime(day.versions.back()), &out);
  }
  out += ",\"races\":[";
  for (size_t i = 0; i < day.races.size(); ++i) {
    const BoardRace& race = day.races[i];
    // Relies on each race in the day having at least one version, the newest one last.
    const BoardRaceVersion& latest = race.versions.back();
    out += i > 0 ? ",{\"race\":" : "{\"race\":";
    AppendJsonString(race.race_id, &out);
    out += ",\"label\":";
    AppendJsonString(RaceLabel(race), &out);
    out += ",\"course\":";
    AppendSjis(race.course, &out);
    out += ",\"number\":";
    // Zero or a negative number means no race number and is written as null.
    out += race.race_number > 0 ? std::to_string(race.race_number) : "null";
    out += ",\"name\":";
    AppendSjis(race.race_name, &out);
    out += ",\"class\":";
    AppendSjis(race.race_class, &out);
    out += ",\"odds_time\":";
    AppendOptionalText(latest.odds_time, &out);
    out += ",\"final\":";
    out += Bool(latest.final);
    out += ",\"in_latest_version\":";
    out += Bool(race.in_latest_version);
    out += ",\"horses\":" + std::to_string(race.HorseCount());
    out += '}';
  }
  out += "]}";
  return out;
}

std::optional<std::string> RaceJson(const BoardDay& day, const std::string& race_id) {
  const BoardRace* race = day.FindRace(race_id);
  if (race == nullptr) return std::nullopt;
  std::string out;
  AppendRaceJson(day, *race, &out);
  return out;
}

std::string PageDataJson(const BoardDay& day) {
  // DayJson's result is already a whole object, so it is nested as it stands; the races follow as
  // an object keyed by race id.
  std::string out = "{\"day\":" + DayJson(day) + ",\"races\":{";
  for (size_t i = 0; i < day.races.size(); ++i) {
    if (i > 0) out += ',';
    AppendJsonString(day.races[i].race_id, &out);
    out += ':';
    AppendRaceJson(day, day.races[i], &out);
  }
  out += "}}";
  return out;
}

std::string EscapeForScript(std::string_view json) {
  std::string out;
  // Only a lower bound, as each "<" grows from one byte to six: "a<b" goes from 3 bytes to 8.
  out.reserve(json.size());
  for (const char c : json) {
    if (c == '<') {
      out += "\\u003c";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace torvik2pat
