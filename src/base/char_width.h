// How many columns a character takes on a terminal, from the program's own
// table (the same on every platform and with any C library), and the
// characters of text in the locale's encoding.
#ifndef TORVIK2PAT_BASE_CHAR_WIDTH_H_
#define TORVIK2PAT_BASE_CHAR_WIDTH_H_

#include <cstddef>
#include <string_view>

namespace torvik2pat {

// 2 for a wide or full-width character (kanji, kana, full-width forms,
// Hangul, the wide symbols), 0 for one that joins the one before it
// (combining marks, zero-width characters), -1 for a control character, 1
// for any other.
int CharacterColumns(char32_t c);

// The length of the character of locale text that begins at text[at],
// storing its Unicode value in *value; 0 when none begins there.
size_t LocaleCharLength(std::string_view text, size_t at, char32_t* value);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BASE_CHAR_WIDTH_H_
