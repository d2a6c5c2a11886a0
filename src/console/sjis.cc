#include "console/sjis.h"

namespace torvik2pat {
namespace {

constexpr const char* kCodePage = "CP932";

IconvConverter& SjisToWideConverter() {
  static IconvConverter converter("WCHAR_T", kCodePage);
  return converter;
}

IconvConverter& WideToSjisConverter() {
  static IconvConverter converter(kCodePage, "WCHAR_T");
  return converter;
}

}  // namespace

std::optional<wchar_t> SjisToWide(std::string_view character) {
  if (!IsWholeSjisCharacter(character)) return std::nullopt;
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

std::optional<std::string> WideToSjis(wchar_t character) {
  if (character > 0 && character < 0x80) return std::string(1, static_cast<char>(character));
  std::string wide(reinterpret_cast<const char*>(&character), sizeof character);
  return WideToSjisConverter().Convert(wide);
}

}  // namespace torvik2pat
