#include "base/sjis.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <cerrno>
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

bool IconvConverter::ConvertAppending(std::string_view in, std::string* out) {
  if (!ok()) return false;
  if (in.empty()) return true;
  const auto cd = static_cast<iconv_t>(cd_);
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);  // initial shift state
  const size_t kept = out->size();
  // iconv does not write through its input pointer.
  char* in_ptr = const_cast<char*>(in.data());
  size_t in_left = in.size();
  size_t written = kept;
  for (bool flushing = false;;) {
    if (out->size() - written < 16) out->resize(written + std::max<size_t>(64, in_left * 4));
    char* out_ptr = out->data() + written;
    size_t out_left = out->size() - written;
    const size_t result = flushing ? ::iconv(cd, nullptr, nullptr, &out_ptr, &out_left)
                                   : ::iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    written = static_cast<size_t>(out_ptr - out->data());
    if (result == static_cast<size_t>(-1)) {
      if (errno == E2BIG) {
        out->resize(out->size() * 2);
        continue;
      }
      out->resize(kept);
      return false;
    }
    // Some converters hold back a last character until they are flushed.
    if (flushing) break;
    flushing = true;
  }
  out->resize(written);
  return true;
}

namespace {

// The converter from Shift-JIS to the locale's encoding, for as long as that
// encoding stays the same.
IconvConverter& LocaleConverter() {
  static std::string codeset;
  static std::unique_ptr<IconvConverter> converter;
  const char* now = ::nl_langinfo(CODESET);
  if (converter == nullptr || codeset != now) {
    codeset = now;
    converter = std::make_unique<IconvConverter>(now, "CP932");
  }
  return *converter;
}

}  // namespace

std::optional<std::string> SjisToLocale(std::string_view character) {
  if (!IsWholeSjisCharacter(character)) return std::nullopt;
  return LocaleConverter().Convert(character);
}

bool AppendSjisRunAsLocale(std::string_view characters, std::string* out) {
  return LocaleConverter().ConvertAppending(characters, out);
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
