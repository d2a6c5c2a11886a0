// A compiled message catalogue (a gettext .mo file) read by the program
// itself, for where no gettext is at hand (Windows).
#ifndef TORVIK2PAT_CLI_MESSAGE_CATALOGUE_H_
#define TORVIK2PAT_CLI_MESSAGE_CATALOGUE_H_

#include <string>
#include <string_view>
#include <unordered_map>

namespace torvik2pat {

class MessageCatalogue {
 public:
  // Takes the bytes of a .mo file (either byte order); false, with nothing
  // taken, when they are not one.
  bool Load(std::string_view bytes);

  // The translation of `english`; `english` itself when there is none.
  const char* Translate(const char* english) const;
  // The form of `singular` for `count`: the language's one form when its
  // catalogue has a single one (nplurals=1), else the first for 1 and the
  // second for any other count.
  const char* TranslatePlural(const char* singular, const char* plural, unsigned long count) const;

 private:
  // Each text's translation; the forms of a plural one apart by NULs.
  std::unordered_map<std::string, std::string> translations_;
  bool one_form_ = false;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_MESSAGE_CATALOGUE_H_
