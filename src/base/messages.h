// What each error number means, in the words a front end shows: English, or
// Japanese for a user whose locale is Japanese.
#ifndef TORVIK2PAT_BASE_MESSAGES_H_
#define TORVIK2PAT_BASE_MESSAGES_H_

#include <string>
#include <string_view>

namespace torvik2pat {

enum class Language { kEnglish, kJapanese };

// Japanese when the locale's messages category (LC_MESSAGES, as set by
// setlocale) is a Japanese one ("ja_JP.UTF-8", "ja"), otherwise English.
Language LanguageOfLocale();

// The meaning of an error number as Shift-JIS bytes (plain ASCII in
// English): "disk full", "ディスクがいっぱいです". kNoRace has one too. A
// number without a meaning of its own gives "error" / "エラーです".
std::string_view ErrorMeaning(int error_number, Language language);

// "error" / "エラー": before an error number.
std::string_view ErrorWord(Language language);

// "warning" / "警告": before a warning.
std::string_view WarningWord(Language language);

// "not written" / "未更新": after a target file that an error left as it
// was.
std::string_view NotUpdatedWord(Language language);

// "3 warnings" ("1 warning") / "警告3件".
std::string WarningCount(int warnings, Language language);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BASE_MESSAGES_H_
