/*
 * Measures text in terminal columns, not bytes, and pads by that measure so that cells with wide
 * characters line up.
 */
#include "cli/text_output.h"

#include "base/char_width.h"

namespace torvik2pat {

size_t Columns(std::string_view text) {
  size_t columns = 0;
  for (size_t at = 0; at < text.size();) {
    char32_t value = 0;
    const size_t length = LocaleCharLength(text, at, &value);
    if (length == 0) {
      // A byte that begins no character counts as one column.
      ++columns;
      ++at;
      continue;
    }
    const int width = CharacterColumns(value);
    // A negative width must not reach the unsigned sum.
    columns += width > 0 ? static_cast<size_t>(width) : 0;
    at += length;
  }
  return columns;
}

std::string PadRight(const std::string& text, size_t columns) {
  const size_t used = Columns(text);
  // The comparison keeps the unsigned difference from wrapping.
  return text + std::string(columns > used ? columns - used : 0, ' ');
}

std::string PadLeft(const std::string& text, size_t columns) {
  const size_t used = Columns(text);
  return std::string(columns > used ? columns - used : 0, ' ') + text;
}

}  // namespace torvik2pat
