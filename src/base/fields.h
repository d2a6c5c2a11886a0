// Byte searches and field cuts on Shift-JIS lines. Positions count bytes
// from 1, never characters.
#ifndef TORVIK2PAT_BASE_FIELDS_H_
#define TORVIK2PAT_BASE_FIELDS_H_

#include <string>
#include <string_view>

namespace torvik2pat {

// The 1-based byte position of the first occurrence of `pattern` in `text`,
// 0 when there is none or the text is empty. A match may begin on the second
// byte of a two-byte character.
inline int FindText(std::string_view text, std::string_view pattern) {
  if (text.empty()) return 0;
  size_t at = text.find(pattern);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// The bytes from 1-based `position` on, at most `width` of them: shorter
// where the line ends inside the field, empty where it ends before it.
inline std::string_view CutField(std::string_view line, int position, int width) {
  size_t start = static_cast<size_t>(position - 1);
  if (position < 1 || start >= line.size()) return {};
  return line.substr(start, static_cast<size_t>(width));
}

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BASE_FIELDS_H_
