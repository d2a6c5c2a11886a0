#include "console/sjis.h"

#include <atomic>
#include <cstdint>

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
  // The screen draws the same few characters race after race: each pair is
  // converted once and kept (0: not yet converted, -1: no meaning). The
  // table's pages are only taken as pairs are first drawn.
  static std::atomic<std::int32_t> known[1 << 16];
  const size_t index = character.size() == 1
                           ? static_cast<unsigned char>(character[0])
                           : static_cast<size_t>(static_cast<unsigned char>(character[0])) << 8 |
                                 static_cast<unsigned char>(character[1]);
  if (const std::int32_t kept = known[index].load(std::memory_order_relaxed); kept != 0) {
    if (kept < 0) return std::nullopt;
    return static_cast<wchar_t>(kept);
  }
  std::optional<std::string> wide = SjisToWideConverter().Convert(character);
  std::optional<wchar_t> result;
  if (wide && wide->size() == sizeof(wchar_t)) {
    wchar_t converted;
    wide->copy(reinterpret_cast<char*>(&converted), sizeof converted);
    if (converted > 0) result = converted;
  }
  known[index].store(result ? static_cast<std::int32_t>(*result) : -1, std::memory_order_relaxed);
  return result;
}

std::optional<std::string> WideToSjis(wchar_t character) {
  if (character > 0 && character < 0x80) return std::string(1, static_cast<char>(character));
  std::string wide(reinterpret_cast<const char*>(&character), sizeof character);
  return WideToSjisConverter().Convert(wide);
}

}  // namespace torvik2pat
