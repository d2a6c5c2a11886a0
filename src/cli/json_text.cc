/*
 * Writes Shift-JIS header fields as JSON by appending to the caller's string, which is never
 * cleared here. JsonHeader wraps AppendJsonHeader, which passes the header's text fields through
 * AppendJsonText for trimming, conversion and quoting.
 */
#include "cli/json_text.h"

#include "base/fields.h"
#include "files/target_file.h"

namespace torvik2pat {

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
  // Each key carries its own opening brace or comma, so the date must stay the first field
  // written.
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
  *out += HeaderDateIso(h.date).value_or("");
  *out += "\",\"course_code\":\"";
  *out += CourseCode(h.course);
  *out += "\",\"odds_time\":";
  // One blank part still keeps the colon: hour "10" with a blank minute gives "10:".
  if (TrimBlanks(h.hour).empty() && TrimBlanks(h.minute).empty()) {
    *out += "\"\"";
  } else {
    AppendJsonText(h.hour + ":" + h.minute, out);
  }
  *out += '}';
}

}  // namespace torvik2pat
