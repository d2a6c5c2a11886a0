// Shift-JIS (code page 932) for the terminal: which bytes begin a two-byte
// character, and conversion of one character to what the terminal shows and
// of a typed key back to Shift-JIS bytes. Conversion goes through iconv
// ("CP932"); nothing here raises errors.
#ifndef TORVIK2PAT_CONSOLE_SJIS_H_
#define TORVIK2PAT_CONSOLE_SJIS_H_

#include <optional>
#include <string>
#include <string_view>

namespace torvik2pat {

// True for the first byte of a two-byte character: 0x81-0x9F and 0xE0-0xFC.
bool IsSjisLeadByte(unsigned char byte);

// True for a byte that can follow a lead byte: 0x40-0x7E and 0x80-0xFC.
bool IsSjisTrailByte(unsigned char byte);

// The byte length of the character that begins at text[position]: 2 for a
// lead byte followed by a trail byte, otherwise 1; 0 past the end.
int SjisCharLength(std::string_view text, size_t position);

// The byte length of the last character of a text, reading it from its start
// (a trail byte alone cannot tell whether it ends a two-byte character); 0
// for an empty text.
int LastSjisCharLength(std::string_view text);

// One character (one or two bytes) as a wide character of the C library's
// locale-independent wide form (UCS-4 on this platform); nothing when it has
// no code page 932 meaning.
std::optional<wchar_t> SjisToWide(std::string_view character);

// One character in the encoding of the current locale (LC_CTYPE), e.g. UTF-8;
// nothing when it cannot be converted.
std::optional<std::string> SjisToLocale(std::string_view character);

// A wide character (as a key arrives from the terminal) as Shift-JIS bytes;
// nothing when code page 932 has no such character.
std::optional<std::string> WideToSjis(wchar_t character);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CONSOLE_SJIS_H_
