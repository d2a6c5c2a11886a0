// What each error number means, in the words the screens show (Japanese,
// Shift-JIS) and in English. The command line has its own through the
// message catalogue.
#ifndef TORVIK2PAT_BASE_MESSAGES_H_
#define TORVIK2PAT_BASE_MESSAGES_H_

#include <string>
#include <string_view>

namespace torvik2pat {

enum class Language { kEnglish, kJapanese };

// The meaning of an error number as Shift-JIS bytes (plain ASCII in
// English): "disk full", "ディスクがいっぱいです". kNoRace has one too. A
// number without a meaning of its own gives "error" / "エラーです".
std::string_view ErrorMeaning(int error_number, Language language);

// "not written" / "未更新": after a target file that an error left as it
// was.
std::string_view NotUpdatedWord(Language language);

// "3 warnings" ("1 warning") / "警告3件".
std::string WarningCount(int warnings, Language language);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BASE_MESSAGES_H_
