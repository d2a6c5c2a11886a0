#include "cli/json_text.h"

#include <cstdio>
#include <optional>

#include "base/fields.h"
#include "base/sjis.h"
#include "files/target_file.h"

namespace torvik2pat {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

std::string JsonString(std::string_view utf8) {
  std::string out;
  AppendJsonString(utf8, &out);
  return out;
}

void AppendJsonString(std::string_view utf8, std::string* into) {
  std::string& out = *into;
  out += '"';
  for (size_t at = 0; at < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[at]);
    if (c < 0x80) {
      if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c < 0x20 || c == 0x7F) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", c);
        out += escape;
      } else {
        out += static_cast<char>(c);
      }
      ++at;
      continue;
    }
    char32_t value = 0;
    const size_t length = Utf8CharLength(utf8, at, &value);
    if (length == 0) {
      out += kReplacement;
      ++at;
    } else if (value <= 0x9F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned int>(value));
      out += escape;
      at += length;
    } else {
      out += utf8.substr(at, length);
      at += length;
    }
  }
  out += '"';
}

std::string SjisToUtf8(std::string_view sjis) {
  static IconvConverter converter("UTF-8", "CP932");
  std::string out;
  out.reserve(sjis.size() * 3 / 2);
  // A run of whole characters goes through the converter in one call; a
  // run it refuses, character by character.
  size_t run_start = 0;
  size_t run_end = 0;
  const auto flush_run = [&] {
    if (run_end == run_start) return;
    const std::string_view run = sjis.substr(run_start, run_end - run_start);
    if (std::optional<std::string> utf8 = converter.Convert(run)) {
      out += *utf8;
      return;
    }
    ForEachSjisCharacter(run, [&](std::string_view character) {
      std::optional<std::string> utf8 = converter.Convert(character);
      out += utf8 ? std::string_view(*utf8) : kReplacement;
    });
  };
  for (size_t at = 0; at < sjis.size();) {
    const size_t length = static_cast<size_t>(SjisCharLength(sjis, at));
    const std::string_view character = sjis.substr(at, length);
    if (static_cast<unsigned char>(character[0]) < 0x80) {
      flush_run();
      out += character;
      run_start = run_end = at + length;
    } else if (converter.ok() && IsWholeSjisCharacter(character)) {
      run_end = at + length;
    } else {
      flush_run();
      out += kReplacement;
      run_start = run_end = at + length;
    }
    at += length;
  }
  flush_run();
  return out;
}

std::string JsonText(std::string_view sjis) {
  std::string out;
  AppendJsonText(sjis, &out);
  return out;
}

void AppendJsonText(std::string_view sjis, std::string* out) {
  const std::string_view text = TrimTrailingBlanks(sjis);
  // ASCII is the same in UTF-8.
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return AppendJsonString(SjisToUtf8(text), out);
  }
  AppendJsonString(text, out);
}

std::string JsonHeader(const DecodedHeader& header) {
  std::string out;
  AppendJsonHeader(header, &out);
  return out;
}

void AppendJsonHeader(const DecodedHeader& h, std::string* out) {
  const auto text = [out](const char* key, std::string_view sjis) {
    *out += key;
    AppendJsonText(sjis, out);
  };
  text("{\"date\":", h.date);
  text(",\"course\":", h.course);
  text(",\"meeting\":", h.meeting);
  text(",\"day\":", h.day);
  *out += ",\"race\":";
  *out += h.race.is_number() ? std::string_view(h.race.number) : std::string_view("null");
  *out += ",\"odds_now\":";
  *out += h.odds_now ? "true" : "false";
  text(",\"hour\":", h.hour);
  text(",\"minute\":", h.minute);
  text(",\"race_name\":", h.race_name);
  text(",\"race_class\":", h.race_class);
  *out += ",\"date_iso\":\"";
  *out += IsoDate(h.date);
  *out += "\",\"course_code\":\"";
  *out += CourseCode(h.course);
  *out += "\",\"odds_time\":";
  if (TrimBlanks(h.hour).empty() && TrimBlanks(h.minute).empty()) {
    *out += "\"\"";
  } else {
    AppendJsonText(h.hour + ":" + h.minute, out);
  }
  *out += '}';
}

std::string IsoDate(std::string_view yymmdd) {
  if (yymmdd.size() != 6) return "";
  for (char c : yymmdd) {
    if (c < '0' || c > '9') return "";
  }
  const auto two = [&](size_t at) { return (yymmdd[at] - '0') * 10 + (yymmdd[at + 1] - '0'); };
  const int year = two(0) < 80 ? 2000 + two(0) : 1900 + two(0);
  const int month = two(2);
  const int day = two(4);
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month < 1 || month > 12 || day < 1 || day > (month == 2 && leap ? 29 : kDays[month - 1])) {
    return "";
  }
  return std::to_string(year) + "-" + std::string(yymmdd.substr(2, 2)) + "-" +
         std::string(yymmdd.substr(4, 2));
}

}  // namespace torvik2pat
