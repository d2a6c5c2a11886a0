/*
 * Converts between UTF-8 and UTF-16 with the Windows calls, each time asking for the length first
 * and then filling a string of that size.
 */
#include <windows.h>

#include "base/utf16.h"

namespace torvik2pat {

std::optional<std::wstring> Utf16OfUtf8(std::string_view text) {
  // The system call treats a length of 0 as an error, so without this an empty text would look
  // like invalid UTF-8.
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int wide =
      ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (wide <= 0) return std::nullopt;
  // The length was given explicitly, so the count includes no closing null and the string needs no
  // trimming.
  std::wstring out(static_cast<size_t>(wide), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, out.data(), wide);
  return out;
}

std::string Utf8OfUtf16(std::wstring_view text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  const int bytes =
      ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string out(static_cast<size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), bytes, nullptr, nullptr);
  return out;
}

}  // namespace torvik2pat
