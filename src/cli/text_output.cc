#include "cli/text_output.h"

#include <cstdio>
#include <cwchar>
#include <optional>

#include "base/sjis.h"

namespace torvik2pat {

std::string HexByte(unsigned char c) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02X", c);
  return hex;
}

std::string LocaleText(std::string_view sjis) {
  std::string out;
  ForEachSjisCharacter(sjis, [&](std::string_view character) {
    const auto first = static_cast<unsigned char>(character[0]);
    if (first < 0x80) {
      out += first < 0x20 || first == 0x7F ? HexByte(first) : std::string(character);
    } else if (std::optional<std::string> local = SjisToLocale(character)) {
      out += *local;
    } else {
      for (unsigned char c : character) out += HexByte(c);
    }
  });
  return out;
}

size_t Columns(std::string_view text) {
  std::mbstate_t state{};
  size_t columns = 0;
  for (size_t at = 0; at < text.size();) {
    wchar_t wide = 0;
    const size_t length = std::mbrtowc(&wide, text.data() + at, text.size() - at, &state);
    if (length == static_cast<size_t>(-1) || length == static_cast<size_t>(-2) || length == 0) {
      state = {};
      ++columns;
      ++at;
      continue;
    }
    const int width = ::wcwidth(wide);
    columns += width > 0 ? static_cast<size_t>(width) : 0;
    at += length;
  }
  return columns;
}

std::string PadRight(const std::string& text, size_t columns) {
  const size_t used = Columns(text);
  return text + std::string(columns > used ? columns - used : 0, ' ');
}

std::string PadLeft(const std::string& text, size_t columns) {
  const size_t used = Columns(text);
  return std::string(columns > used ? columns - used : 0, ' ') + text;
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
    out += utf8.value_or(std::string(kUtf8Replacement));
  });
  return out;
}

}  // namespace torvik2pat
