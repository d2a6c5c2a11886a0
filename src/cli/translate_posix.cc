// The catalogue through gettext.
#include <libintl.h>

#include <filesystem>
#include <system_error>

#include "cli/translate.h"

#ifndef TORVIK2PAT_LOCALEDIR
// Used when the build defines no folder of its own.
#define TORVIK2PAT_LOCALEDIR "/usr/local/share/locale"
#endif

namespace torvik2pat {

const char* Translate(const char* english) { return ::dgettext(kMessageDomain, english); }

// Without a catalogue, gettext gives the singular for a count of 1 and the plural otherwise.
const char* TranslatePlural(const char* singular, const char* plural, unsigned long count) {
  return ::dngettext(kMessageDomain, singular, plural, count);
}

std::string MessageCatalogueFolder() {
  std::error_code error;
  // The link names the running program's real file, so starting it through a symbolic link still
  // finds the folders beside it.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path folder = program.parent_path();
    for (const std::filesystem::path& candidate :
         {folder / "locale", folder / ".." / "share" / "locale"}) {
      if (std::filesystem::is_regular_file(candidate / "ja" / "LC_MESSAGES" / "torvik2pat.mo",
                                           error)) {
        // Takes out the ".." by text alone: /opt/x/bin/../share/locale becomes
        // /opt/x/share/locale.
        return candidate.lexically_normal().string();
      }
    }
  }
  return TORVIK2PAT_LOCALEDIR;
}

// gettext keeps its own copy of the folder name, so the temporary string may go.
void SetUpMessageCatalogue() { ::bindtextdomain(kMessageDomain, MessageCatalogueFolder().c_str()); }

}  // namespace torvik2pat
