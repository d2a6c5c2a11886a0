// How `show` prints the bytes of a target file: in the locale's encoding for
// a terminal, as JSON strings in UTF-8, with every byte that could act on a
// terminal or does not decode escaped. Each appends to one buffer.
#ifndef TORVIK2PAT_CLI_SHOW_ENCODING_H_
#define TORVIK2PAT_CLI_SHOW_ENCODING_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace torvik2pat {

// "\xNN", N in upper case.
void AppendHexByte(unsigned char c, std::string* out);

// Shift-JIS bytes in the locale's encoding: each run of characters beyond
// ASCII in one conversion; a byte below 0x20, 0x7F, and the bytes of a
// character without a meaning there (or in Shift-JIS) as \xNN.
void AppendLocaleText(std::string_view sjis, std::string* out);

// A text in the locale's encoding (a path the user gave) as it is, but
// with a byte below 0x20, 0x7F, a C1 control and a byte that does not
// decode in the locale as \xNN.
void AppendEscapedLocaleText(std::string_view text, std::string* out);

// The columns a text in the locale's encoding takes on a terminal.
size_t Columns(std::string_view text);

// A JSON string of a text in the locale's encoding (taken as UTF-8): a
// byte that is not UTF-8 becomes U+FFFD; '"', '\' and control characters
// are escaped.
void AppendJsonString(std::string_view utf8, std::string* out);

// A JSON string of Shift-JIS bytes, in UTF-8: each run of characters
// beyond ASCII in one conversion; a byte without a Shift-JIS meaning as
// U+FFFD.
void AppendJsonSjisText(std::string_view sjis, std::string* out);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_SHOW_ENCODING_H_
