// What the terminal description (terminfo, through curses) says of the
// terminal in use: its string capabilities and the key sequences it sends,
// for the key decoder. Only while a curses screen is set up.
#ifndef TORVIK2PAT_CONSOLE_TERMINAL_DESCRIPTION_H_
#define TORVIK2PAT_CONSOLE_TERMINAL_DESCRIPTION_H_

#include <vector>

#include "console/key_decoder.h"

namespace torvik2pat {

// The string capability `name` ("cup", "u7"), or nothing.
const char* TerminalString(const char* name);
inline bool HasCapability(const char* name) { return TerminalString(name) != nullptr; }

// Curses' number of a colour as the colour codes count them (0 black,
// 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 yellow, 7 white).
short CursesColor(int color);

// The colour pair the console sets up for colour code `color` (on black).
inline short ColorPairFor(int color) { return static_cast<short>(color + 1); }

// The key sequences of the terminal description, the arrow keys, keypad
// Enter and Backspace by their kinds, every other key a function key (the
// mouse's prefix is no key).
std::vector<TerminalKey> TerminalKeys();

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CONSOLE_TERMINAL_DESCRIPTION_H_
