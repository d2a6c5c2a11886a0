// UTF-8, the program's encoding of names and texts, to and from UTF-16, the
// Windows system's (wchar_t is 16 bits there: one character may take two).
#ifndef TORVIK2PAT_BASE_UTF16_H_
#define TORVIK2PAT_BASE_UTF16_H_

#include <optional>
#include <string>
#include <string_view>

namespace torvik2pat {

// Nothing when `text` is not whole UTF-8.
std::optional<std::wstring> Utf16OfUtf8(std::string_view text);

// A lone surrogate becomes U+FFFD.
std::string Utf8OfUtf16(std::wstring_view text);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BASE_UTF16_H_
