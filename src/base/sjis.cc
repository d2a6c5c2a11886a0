#include "base/sjis.h"

#include <iconv.h>
#include <langinfo.h>

#include <memory>

namespace torvik2pat {

bool IsSjisLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool IsSjisTrailByte(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

int SjisCharLength(std::string_view text, size_t position) {
  if (position >= text.size()) return 0;
  if (position + 1 < text.size() && IsSjisLeadByte(static_cast<unsigned char>(text[position])) &&
      IsSjisTrailByte(static_cast<unsigned char>(text[position + 1]))) {
    return 2;
  }
  return 1;
}

char AsciiOfFullWidth(unsigned char lead, unsigned char trail) {
  const unsigned code = (static_cast<unsigned>(lead) << 8) | trail;
  if (code >= 0x824F && code <= 0x8258) return static_cast<char>('0' + (code - 0x824F));
  if (code >= 0x8260 && code <= 0x8279) return static_cast<char>('A' + (code - 0x8260));
  if (code >= 0x8281 && code <= 0x829A) return static_cast<char>('a' + (code - 0x8281));
  switch (code) {
    case 0x8140:
      return ' ';
    case 0x817B:
      return '+';
    case 0x817C:
      return '-';
    case 0x8144:
      return '.';
  }
  return 0;
}

int LastSjisCharLength(std::string_view text) {
  int length = 0;
  for (size_t i = 0; i < text.size(); i += static_cast<size_t>(length)) {
    length = SjisCharLength(text, i);
  }
  return length;
}

std::string_view CutAtCharBoundary(std::string_view text, size_t width) {
  size_t end = 0;
  while (end < text.size()) {
    const size_t next = end + static_cast<size_t>(SjisCharLength(text, end));
    if (next > width) break;
    end = next;
  }
  return text.substr(0, end);
}

bool IsWholeSjisCharacter(std::string_view character) {
  if (character.size() == 1) return !IsSjisLeadByte(static_cast<unsigned char>(character[0]));
  return character.size() == 2 && IsSjisLeadByte(static_cast<unsigned char>(character[0])) &&
         IsSjisTrailByte(static_cast<unsigned char>(character[1]));
}

static_assert(sizeof(iconv_t) == sizeof(void*));

IconvConverter::IconvConverter(const char* to, const char* from)
    : cd_(static_cast<void*>(::iconv_open(to, from))) {}

IconvConverter::~IconvConverter() {
  if (ok()) ::iconv_close(static_cast<iconv_t>(cd_));
}

bool IconvConverter::ok() const {
  return static_cast<iconv_t>(cd_) != reinterpret_cast<iconv_t>(-1);
}

std::optional<std::string> IconvConverter::Convert(std::string_view in) {
  if (!ok() || in.empty()) return std::nullopt;
  const auto cd = static_cast<iconv_t>(cd_);
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);  // initial shift state
  std::string input(in);
  char* in_ptr = input.data();
  size_t in_left = input.size();
  char out[64];
  char* out_ptr = out;
  size_t out_left = sizeof out;
  if (::iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1) ||
      in_left != 0) {
    return std::nullopt;
  }
  // Some converters hold back a last character until they are flushed.
  if (::iconv(cd, nullptr, nullptr, &out_ptr, &out_left) == static_cast<size_t>(-1)) {
    return std::nullopt;
  }
  return std::string(out, static_cast<size_t>(out_ptr - out));
}

std::optional<std::string> SjisToLocale(std::string_view character) {
  if (!IsWholeSjisCharacter(character)) return std::nullopt;
  // One converter for as long as the locale's encoding stays the same.
  static std::string codeset;
  static std::unique_ptr<IconvConverter> converter;
  const char* now = ::nl_langinfo(CODESET);
  if (converter == nullptr || codeset != now) {
    codeset = now;
    converter = std::make_unique<IconvConverter>(now, "CP932");
  }
  return converter->Convert(character);
}

std::string SjisToLocaleText(std::string_view text) {
  std::string out;
  ForEachSjisCharacter(text, [&](std::string_view character) {
    if (static_cast<unsigned char>(character[0]) < 0x80) {
      out += character;
    } else {
      out += SjisToLocale(character).value_or("?");
    }
  });
  return out;
}

}  // namespace torvik2pat
