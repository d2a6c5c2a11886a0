#include "cli/json_text.h"

#include <cstdio>
#include <optional>

#include "base/fields.h"
#include "base/sjis.h"

namespace torvik2pat {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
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
  return out + "\"";
}

std::string SjisToUtf8(std::string_view sjis) {
  static IconvConverter converter("UTF-8", "CP932");
  std::string out;
  ForEachSjisCharacter(sjis, [&](std::string_view character) {
    if (static_cast<unsigned char>(character[0]) < 0x80) {
      out += character;
      return;
    }
    std::optional<std::string> utf8;
    if (converter.ok() && IsWholeSjisCharacter(character)) utf8 = converter.Convert(character);
    out += utf8.value_or(std::string(kReplacement));
  });
  return out;
}

std::string JsonText(std::string_view sjis) {
  return JsonString(SjisToUtf8(TrimTrailingBlanks(sjis)));
}

std::string JsonNumber(const DecodedNumber& number) {
  return number.is_number() ? number.number : "null";
}

std::string JsonBool(bool value) { return value ? "true" : "false"; }

std::string JsonHeader(const DecodedHeader& h) {
  return "{\"date\":" + JsonText(h.date) + ",\"course\":" + JsonText(h.course) +
         ",\"meeting\":" + JsonText(h.meeting) + ",\"day\":" + JsonText(h.day) +
         ",\"race\":" + JsonNumber(h.race) + ",\"odds_now\":" + JsonBool(h.odds_now) +
         ",\"hour\":" + JsonText(h.hour) + ",\"minute\":" + JsonText(h.minute) +
         ",\"race_name\":" + JsonText(h.race_name) + ",\"race_class\":" + JsonText(h.race_class) +
         "}";
}

}  // namespace torvik2pat
