// How many columns the terminal gives a character: the C library's idea of
// the locale (wcwidth) on POSIX, the program's own table on Windows, whose
// console follows no locale. -1 for a character it cannot show.
#ifndef TORVIK2PAT_CONSOLE_TERMINAL_WIDTH_H_
#define TORVIK2PAT_CONSOLE_TERMINAL_WIDTH_H_

namespace torvik2pat {

// Only characters of the Basic Multilingual Plane come here (those of
// Shift-JIS and the line characters): one wchar_t each on every platform.
int TerminalColumns(wchar_t character);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CONSOLE_TERMINAL_WIDTH_H_
