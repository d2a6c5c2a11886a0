// Byte searches, field cuts and trims on Shift-JIS lines (positions count
// bytes from 1, never characters), and the text of a number.
#ifndef TORVIK2PAT_BASE_FIELDS_H_
#define TORVIK2PAT_BASE_FIELDS_H_

#include <charconv>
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

// The text without its leading and trailing blanks (ASCII spaces; a
// two-byte character never ends in one).
inline std::string_view TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The text without its trailing blanks.
inline std::string_view TrimTrailingBlanks(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// The shortest digits that give the number back: "11", "11.5", "1e+39".
inline std::string ShortestNumberText(float value) {
  char digits[64];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, result.ptr);
}

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BASE_FIELDS_H_
