// The catalogue on Windows: the program reads the compiled catalogue of the
// user's language itself. The language is that of LC_ALL, LC_MESSAGES or
// LANG when one is set (as on POSIX), otherwise the user's display language
// (GetUserDefaultUILanguage).
#include <windows.h>

#include <cstdlib>
#include <string>

#include "base/file_system.h"
#include "base/utf16.h"
#include "cli/message_catalogue.h"
#include "cli/translate.h"

namespace torvik2pat {
namespace {

MessageCatalogue& Catalogue() {
  static MessageCatalogue catalogue;
  return catalogue;
}

// "ja" or "" (English, the texts themselves).
std::string UserLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      return std::string(value).rfind("ja", 0) == 0 ? "ja" : "";
    }
  }
  return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_JAPANESE ? "ja" : "";
}

std::string ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD got = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (got == 0) return ".";
    if (got < path.size()) {
      path.resize(got);
      break;
    }
    path.resize(path.size() * 2);
  }
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? "." : Utf8OfUtf16(path.substr(0, slash));
}

}  // namespace

const char* Translate(const char* english) { return Catalogue().Translate(english); }

const char* TranslatePlural(const char* singular, const char* plural, unsigned long count) {
  return Catalogue().TranslatePlural(singular, plural, count);
}

std::string MessageCatalogueFolder() {
  const std::string program = ProgramFolder();
  PosixFileSystem files;
  for (const std::string& candidate : {program + "\\locale", program + "\\..\\share\\locale"}) {
    if (files.Exists(candidate + "\\ja\\LC_MESSAGES\\torvik2pat.mo")) return candidate;
  }
  return program + "\\locale";
}

void SetUpMessageCatalogue() {
  const std::string language = UserLanguage();
  if (language.empty()) return;
  PosixFileSystem files;
  std::string bytes;
  const std::string path =
      MessageCatalogueFolder() + "\\" + language + "\\LC_MESSAGES\\" + kMessageDomain + ".mo";
  if (ReadFileBytes(files, path, &bytes) == 0) Catalogue().Load(bytes);
}

}  // namespace torvik2pat
