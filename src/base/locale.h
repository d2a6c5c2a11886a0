// The program's locale, set once at the start for every front end.
#ifndef TORVIK2PAT_BASE_LOCALE_H_
#define TORVIK2PAT_BASE_LOCALE_H_

#include <string>

namespace torvik2pat {

// Takes the locale from the environment (each category on its own when the
// whole cannot be set, so that one missing category does not lose the
// others). When the character type is then the C or POSIX locale (nothing
// set, LANG=C, or a locale that is not installed), it becomes C.UTF-8 (and
// LC_CTYPE=C.UTF-8 goes to the programs started from this one, unless
// LC_ALL overrides it), so that Japanese texts reach a terminal readable.
// Call it once, first thing in main().
void SetUpLocale();

// Gives back what SetUpLocale changed outside the program: on Windows the
// console's code pages, on POSIX nothing. Runs by itself when the program
// returns from main() or is stopped; call it before handing over to another
// program. Safe in a stop step.
void RestoreLocaleOutside();

// The character set of the current locale's character type, e.g. "UTF-8".
std::string LocaleCodeset();

// Whether the current locale's character set has the Japanese characters
// the program shows: kana, half-width kana and kanji (UTF-8, EUC-JP,
// Shift-JIS do; ISO-8859-1 does not).
bool LocaleShowsJapanese();

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BASE_LOCALE_H_
