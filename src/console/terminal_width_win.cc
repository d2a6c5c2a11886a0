/*
 * Looks the width up by code point, the character's low 16 bits zero-extended.
 */
#include "base/char_width.h"
#include "console/terminal_width.h"

namespace torvik2pat {

int TerminalColumns(wchar_t character) {
  return CharacterColumns(static_cast<char32_t>(static_cast<unsigned short>(character)));
}

}  // namespace torvik2pat
