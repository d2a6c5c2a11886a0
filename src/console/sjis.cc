#include "console/sjis.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>

namespace torvik2pat {
namespace {

constexpr const char* kCodePage = "CP932";

// An iconv descriptor opened once and kept for the life of the program.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) ::iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of `in`; nothing when any of it cannot be converted.
  std::optional<std::string> Convert(std::string_view in) {
    if (!ok() || in.empty()) return std::nullopt;
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // initial shift state
    std::string input(in);
    char* in_ptr = input.data();
    size_t in_left = input.size();
    char out[64];
    char* out_ptr = out;
    size_t out_left = sizeof out;
    if (::iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1) ||
        in_left != 0) {
      return std::nullopt;
    }
    // Some converters hold back a last character until they are flushed.
    if (::iconv(cd_, nullptr, nullptr, &out_ptr, &out_left) == static_cast<size_t>(-1)) {
      return std::nullopt;
    }
    return std::string(out, static_cast<size_t>(out_ptr - out));
  }

 private:
  iconv_t cd_;
};

Converter& SjisToWideConverter() {
  static Converter converter("WCHAR_T", kCodePage);
  return converter;
}

Converter& WideToSjisConverter() {
  static Converter converter(kCodePage, "WCHAR_T");
  return converter;
}

bool IsWholeCharacter(std::string_view character) {
  if (character.size() == 1) return !IsSjisLeadByte(static_cast<unsigned char>(character[0]));
  return character.size() == 2 && IsSjisLeadByte(static_cast<unsigned char>(character[0])) &&
         IsSjisTrailByte(static_cast<unsigned char>(character[1]));
}

}  // namespace

std::optional<wchar_t> SjisToWide(std::string_view character) {
  if (!IsWholeCharacter(character)) return std::nullopt;
  // ASCII needs no converter (and stays ASCII whatever the converter thinks
  // of 0x5C and 0x7E).
  if (character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x80) {
    return static_cast<wchar_t>(character[0]);
  }
  std::optional<std::string> wide = SjisToWideConverter().Convert(character);
  if (!wide || wide->size() != sizeof(wchar_t)) return std::nullopt;
  wchar_t result;
  wide->copy(reinterpret_cast<char*>(&result), sizeof result);
  return result;
}

std::optional<std::string> SjisToLocale(std::string_view character) {
  if (!IsWholeCharacter(character)) return std::nullopt;
  Converter converter(::nl_langinfo(CODESET), kCodePage);
  return converter.Convert(character);
}

std::optional<std::string> WideToSjis(wchar_t character) {
  if (character > 0 && character < 0x80) return std::string(1, static_cast<char>(character));
  std::string wide(reinterpret_cast<const char*>(&character), sizeof character);
  return WideToSjisConverter().Convert(wide);
}

}  // namespace torvik2pat
