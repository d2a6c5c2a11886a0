/*
 * Pads texts by the columns they take on a terminal, found by decoding them in the process's
 * locale, as neither bytes nor characters give the width.
 */
#include "cli/text_output.h"

#include <cwchar>

namespace torvik2pat {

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
  // Compared first because the unsigned difference would wrap: 4 columns used of 6 add two blanks,
  // 8 of 6 add none.
  return text + std::string(columns > used ? columns - used : 0, ' ');
}

std::string PadLeft(const std::string& text, size_t columns) {
  const size_t used = Columns(text);
  return std::string(columns > used ? columns - used : 0, ' ') + text;
}

}  // namespace torvik2pat
