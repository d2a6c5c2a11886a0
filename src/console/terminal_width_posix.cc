/*
 * Widths come straight from wcwidth, which gives 0 for the null character.
 */
#include <wchar.h>

#include "console/terminal_width.h"

namespace torvik2pat {

int TerminalColumns(wchar_t character) { return ::wcwidth(character); }

}  // namespace torvik2pat
