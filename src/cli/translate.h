// The command line's messages in the user's language. The English text is
// the key of its translation in the message catalogue "torvik2pat"
// (po/ja.po, compiled into locale/LANG/LC_MESSAGES/torvik2pat.mo).
#ifndef TORVIK2PAT_CLI_TRANSLATE_H_
#define TORVIK2PAT_CLI_TRANSLATE_H_

#include <initializer_list>
#include <string>
#include <string_view>

namespace torvik2pat {

inline constexpr const char* kMessageDomain = "torvik2pat";

// The translation of `english` for the locale's messages, in the locale's
// encoding; `english` itself when there is none.
const char* Translate(const char* english);

// Marks a text for the catalogue where it stands, for a Translate() later.
constexpr const char* TranslatedLater(const char* english) { return english; }

// The same for a text with a count in it: `singular` or `plural` as the
// language counts `count`.
const char* TranslatePlural(const char* singular, const char* plural, unsigned long count);

// `pattern` with its places filled: "%s" takes the next of `values`, "%2$s"
// the second (a translation may put them in another order), "%%" is "%".
// A place without a value stays empty.
std::string FillIn(std::string_view pattern, std::initializer_list<std::string_view> values);

// The same, appended to *text (a value may not be a view into *text).
void AppendFilledIn(std::string_view pattern, std::initializer_list<std::string_view> values,
                    std::string* text);

// Where the catalogue is looked for: the folder "locale" beside the program
// (the build tree), else "../share/locale" beside it (an installed or
// unpacked tree), when one of them holds the Japanese catalogue; otherwise
// the folder the program was built to be installed with.
std::string MessageCatalogueFolder();

// Binds the catalogue to that folder. The locale must be set already
// (setlocale): translations come in the encoding of its LC_CTYPE.
void SetUpMessageCatalogue();

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_TRANSLATE_H_
