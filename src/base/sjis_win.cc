// The conversions between encodings through Windows' code pages
// (MultiByteToWideChar and WideCharToMultiByte), by the names iconv gives
// them: every conversion passes through UTF-16.
#include <windows.h>

#include <cstring>
#include <string>

#include "base/sjis.h"

namespace torvik2pat {
namespace {

// The code page of an encoding's name; 0 for one the program does not know.
// kUtf16 stands for the system's wide characters themselves.
constexpr UINT kUtf16 = 1200;

UINT CodePageOf(const char* name) {
  std::string upper;
  for (const char* at = name; *at != '\0'; ++at) {
    upper += (*at >= 'a' && *at <= 'z') ? static_cast<char>(*at - 'a' + 'A') : *at;
  }
  if (upper == "CP932" || upper == "SHIFT_JIS" || upper == "SHIFT-JIS" || upper == "SJIS" ||
      upper == "WINDOWS-31J") {
    return 932;
  }
  if (upper == "UTF-8" || upper == "UTF8") return CP_UTF8;
  if (upper == "WCHAR_T" || upper == "UTF-16LE") return kUtf16;
  if (upper == "EUC-JP" || upper == "EUCJP") return 20932;
  if (upper == "ASCII" || upper == "ANSI_X3.4-1968" || upper == "US-ASCII") return 20127;
  return 0;
}

struct CodePages {
  UINT to;
  UINT from;
};

// The single bytes that Windows' code page 932 takes although Shift-JIS
// gives them no character (0x80 as U+0080, say): refused, as iconv refuses
// them.
bool HasByteWithoutCharacter(std::string_view sjis) {
  bool found = false;
  ForEachSjisCharacter(sjis, [&](std::string_view character) {
    const auto byte = static_cast<unsigned char>(character[0]);
    found = found || (character.size() == 1 && (byte == 0x80 || byte == 0xA0 || byte >= 0xFD));
  });
  return found;
}

std::optional<std::wstring> ToWide(UINT page, std::string_view in) {
  if (page == 932 && HasByteWithoutCharacter(in)) return std::nullopt;
  if (page == kUtf16) {
    if (in.size() % sizeof(wchar_t) != 0) return std::nullopt;
    std::wstring wide(in.size() / sizeof(wchar_t), L'\0');
    std::memcpy(wide.data(), in.data(), in.size());
    return wide;
  }
  const int size = static_cast<int>(in.size());
  const int count = ::MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, in.data(), size, nullptr, 0);
  if (count <= 0) return std::nullopt;
  std::wstring wide(static_cast<size_t>(count), L'\0');
  ::MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, in.data(), size, wide.data(), count);
  return wide;
}

std::optional<std::string> FromWide(UINT page, const std::wstring& wide) {
  if (page == kUtf16) {
    return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
  }
  const int size = static_cast<int>(wide.size());
  // A character the code page lacks fails the conversion rather than
  // becoming a look-alike or "?".
  const bool utf8 = page == CP_UTF8;
  const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL defaulted = FALSE;
  BOOL* used_default = utf8 ? nullptr : &defaulted;
  const int count =
      ::WideCharToMultiByte(page, flags, wide.data(), size, nullptr, 0, nullptr, used_default);
  if (count <= 0 || defaulted) return std::nullopt;
  std::string out(static_cast<size_t>(count), '\0');
  ::WideCharToMultiByte(page, flags, wide.data(), size, out.data(), count, nullptr, used_default);
  return out;
}

}  // namespace

IconvConverter::IconvConverter(const char* to, const char* from) : cd_(nullptr) {
  const UINT to_page = CodePageOf(to);
  const UINT from_page = CodePageOf(from);
  if (to_page != 0 && from_page != 0) cd_ = new CodePages{to_page, from_page};
}

IconvConverter::~IconvConverter() { delete static_cast<CodePages*>(cd_); }

bool IconvConverter::ok() const { return cd_ != nullptr; }

std::optional<std::string> IconvConverter::Convert(std::string_view in) {
  if (!ok() || in.empty()) return std::nullopt;
  const CodePages& pages = *static_cast<CodePages*>(cd_);
  const std::optional<std::wstring> wide = ToWide(pages.from, in);
  if (!wide) return std::nullopt;
  return FromWide(pages.to, *wide);
}

}  // namespace torvik2pat
