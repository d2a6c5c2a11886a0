// Shift-JIS (code page 932) for the terminal: one character as the wide
// character the terminal shows, and a typed key back to Shift-JIS bytes.
// Conversion goes through iconv ("CP932"); nothing here raises errors.
#ifndef TORVIK2PAT_CONSOLE_SJIS_H_
#define TORVIK2PAT_CONSOLE_SJIS_H_

#include <optional>
#include <string>
#include <string_view>

#include "base/sjis.h"

namespace torvik2pat {

// One character (one or two bytes) as a wide character of the C library's
// locale-independent wide form (UCS-4 on this platform); nothing when it has
// no code page 932 meaning.
std::optional<wchar_t> SjisToWide(std::string_view character);

// A wide character (as a key arrives from the terminal) as Shift-JIS bytes;
// nothing when code page 932 has no such character.
std::optional<std::string> WideToSjis(wchar_t character);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CONSOLE_SJIS_H_
