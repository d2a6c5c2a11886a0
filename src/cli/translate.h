// The command line's messages in the user's language. The English text is
// the key of its translation in the message catalogue "torvik2pat".
#ifndef TORVIK2PAT_CLI_TRANSLATE_H_
#define TORVIK2PAT_CLI_TRANSLATE_H_

#include <libintl.h>

namespace torvik2pat {

inline constexpr const char* kMessageDomain = "torvik2pat";

// The translation of `english` for the locale's messages, in the locale's
// encoding; `english` itself when there is none.
inline const char* Translate(const char* english) { return ::dgettext(kMessageDomain, english); }

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_TRANSLATE_H_
