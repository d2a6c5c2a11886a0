#include "base/sjis.h"

#include <iconv.h>
#include <langinfo.h>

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

std::string SjisToLocaleText(std::string_view text) {
  std::string out;
  iconv_t cd = ::iconv_open(::nl_langinfo(CODESET), "CP932");
  for (size_t at = 0; at < text.size();) {
    const size_t length = static_cast<size_t>(SjisCharLength(text, at));
    const std::string_view character = text.substr(at, length);
    at += length;
    if (static_cast<unsigned char>(character[0]) < 0x80) {
      out += character;
      continue;
    }
    bool converted = false;
    if (cd != reinterpret_cast<iconv_t>(-1)) {
      std::string in(character);
      char* in_ptr = in.data();
      size_t in_left = in.size();
      char buffer[16];
      char* out_ptr = buffer;
      size_t out_left = sizeof buffer;
      ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (::iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<size_t>(-1) &&
          in_left == 0 &&
          ::iconv(cd, nullptr, nullptr, &out_ptr, &out_left) != static_cast<size_t>(-1)) {
        out.append(buffer, static_cast<size_t>(out_ptr - buffer));
        converted = true;
      }
    }
    if (!converted) out += '?';
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) ::iconv_close(cd);
  return out;
}

}  // namespace torvik2pat
