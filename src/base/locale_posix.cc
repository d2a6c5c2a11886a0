/*
 * Sets the locale from the environment, replaces a plain C character type with C.UTF-8, and tells
 * what the result can show. SetUpLocale has to come before the two queries, as both depend on the
 * locale in force.
 */
#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "base/locale.h"
#include "base/sjis.h"

namespace torvik2pat {
namespace {

constexpr const char* kCoercedLocale = "C.UTF-8";

bool IsPlainCLocale(const char* name) {
  return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

// "ｱ変ア" (5 bytes): a half-width kana, a kanji and a kana.
constexpr std::string_view kJapaneseSample = "\xB1\x95\xCF\x83\x41";

}  // namespace

void SetUpLocale() {
  if (std::setlocale(LC_ALL, "") == nullptr) {
    for (int category : {LC_CTYPE, LC_NUMERIC, LC_TIME, LC_COLLATE, LC_MONETARY, LC_MESSAGES}) {
      std::setlocale(category, "");
    }
  }
  if (!IsPlainCLocale(std::setlocale(LC_CTYPE, nullptr))) return;
  // Where C.UTF-8 cannot be set, the environment is left as it was.
  if (std::setlocale(LC_CTYPE, kCoercedLocale) == nullptr) return;
  const char* all = std::getenv("LC_ALL");
  if (all == nullptr || *all == '\0') ::setenv("LC_CTYPE", kCoercedLocale, 1);
}

void RestoreLocaleOutside() {}

std::string LocaleCodeset() { return ::nl_langinfo(CODESET); }

bool LocaleShowsJapanese() {
  bool shown = true;
  ForEachSjisCharacter(kJapaneseSample, [&](std::string_view character) {
    // One character that does not convert settles the answer; later ones are visited but no longer
    // converted.
    shown = shown && SjisToLocale(character).has_value();
  });
  return shown;
}

}  // namespace torvik2pat
