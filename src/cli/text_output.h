// Texts of the files (Shift-JIS bytes) as the command line prints them: in
// the locale's encoding for a terminal, in UTF-8 for JSON and CSV, and the
// columns a text takes on a terminal.
#ifndef TORVIK2PAT_CLI_TEXT_OUTPUT_H_
#define TORVIK2PAT_CLI_TEXT_OUTPUT_H_

#include <string>
#include <string_view>

namespace torvik2pat {

// U+FFFD in UTF-8: what stands for bytes that are no character.
inline constexpr std::string_view kUtf8Replacement = "\xEF\xBF\xBD";

// "\x1B" for the byte 0x1B.
std::string HexByte(unsigned char c);

// Shift-JIS bytes in the locale's encoding: a byte without a Shift-JIS
// meaning there, or a control byte (below 0x20, 0x7F), as \xNN.
std::string LocaleText(std::string_view sjis);

// Shift-JIS bytes as UTF-8: each byte without a Shift-JIS meaning as U+FFFD.
std::string SjisToUtf8(std::string_view sjis);

// The columns a text in the locale's encoding takes on a terminal.
size_t Columns(std::string_view text);

// The text with blanks after it (PadRight) or before it (PadLeft) to fill
// `columns`; a longer text as it is.
std::string PadRight(const std::string& text, size_t columns);
std::string PadLeft(const std::string& text, size_t columns);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_TEXT_OUTPUT_H_
