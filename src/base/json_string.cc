/*
 * Builds JSON string and number text, and turns Shift-JIS bytes into the UTF-8 that the string
 * writer takes. JsonString hands its work to AppendJsonString, which steps through the bytes by
 * Utf8CharLength and adds the quotes itself. SjisToUtf8 converts but escapes nothing, so its
 * result still has to pass through the string writer before it stands in JSON. AppendJsonNumber
 * keeps a text that is already a JSON number and writes other texts anew from their parsed value.
 */
#include "base/json_string.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "base/sjis.h"

namespace torvik2pat {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// True for a text of JSON's number grammar.
bool IsJsonNumber(std::string_view text) {
  size_t at = 0;
  const auto digits = [&] {
    const size_t from = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at - from;
  };
  if (at < text.size() && text[at] == '-') ++at;
  const size_t whole = at;
  // digits() runs first and moves `at`, so a text such as "-" fails before text[whole] is read.
  // "0" and "-0" pass; "01" has a second digit after its zero and fails.
  if (digits() == 0 || (text[whole] == '0' && at - whole > 1)) return false;
  if (at < text.size() && text[at] == '.') {
    ++at;
    if (digits() == 0) return false;
  }
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (digits() == 0) return false;
  }
  return at == text.size();
}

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
      // Only one byte is passed over, so the next is tried as a start of its own: E3 81 41 gives
      // two replacements and then "A".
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
  // Two Shift-JIS bytes mostly become three of UTF-8; half-width kana, one byte to three, can make
  // the string grow further.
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
      // flush_run leaves the bounds alone, so they are moved here past the copied byte; otherwise
      // the next flush would write the same run again.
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

void AppendJsonNumber(std::string_view number, std::string* out) {
  if (IsJsonNumber(number)) {
    *out += number;
    return;
  }
  // from_chars takes no "+".
  const std::string_view digits = number.starts_with('+') ? number.substr(1) : number;
  double value = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value);
  char text[32];
  // Parsing must use up the whole text: "007" and ".5" become 7 and 0.5, while "5kg", an overflow
  // or "inf" ends as null.
  const auto written = error == std::errc() && stop == end && std::isfinite(value)
                           ? std::to_chars(text, text + sizeof text, value)
                           : std::to_chars_result{text, std::errc::invalid_argument};
  *out += written.ec == std::errc() ? std::string_view(text, written.ptr - text) : "null";
}

}  // namespace torvik2pat
