/*
 * Looks up strings in the terminfo entry curses has loaded, and walks the list of capability names
 * to collect the key sequences for the decoder.
 */
#include "console/terminal_description.h"

#include <curses.h>
#include <term.h>

#include <cstring>

namespace torvik2pat {

const char* TerminalString(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  // tigetstr gives (char*)-1 for a name that is no string capability and null for one the terminal
  // lacks; callers see nullptr for both.
  return value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

short CursesColor(int color) {
  // Curses has its own order.
  constexpr short kCursesColors[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                      COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  // The mask keeps the index within the table: 9 gives blue, as 1 does.
  return kCursesColors[color & 7];
}

std::vector<TerminalKey> TerminalKeys() {
  struct Named {
    const char* name;
    KeyKind kind;
  };
  constexpr Named kNamed[] = {{"kcuu1", KeyKind::kUp},   {"kcud1", KeyKind::kDown},
                              {"kcub1", KeyKind::kLeft}, {"kcuf1", KeyKind::kRight},
                              {"kent", KeyKind::kEnter}, {"kbs", KeyKind::kBackspace}};
  std::vector<TerminalKey> keys;
  for (int i = 0; strnames[i] != nullptr; ++i) {
    const char* name = strnames[i];
    if (name[0] != 'k' || std::strcmp(name, "kmous") == 0) continue;
    const char* value = TerminalString(name);
    if (value == nullptr) continue;
    // Stands for any name not in kNamed, so kf1 and kdch1 both come out as function keys.
    KeyKind kind = KeyKind::kFunction;
    for (const Named& named : kNamed) {
      if (std::strcmp(name, named.name) == 0) kind = named.kind;
    }
    keys.push_back({value, kind});
  }
  return keys;
}

}  // namespace torvik2pat
