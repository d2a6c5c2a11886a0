// The program's locale on Windows: texts in UTF-8 everywhere, on the console
// too (its code pages are set to UTF-8), and the standard streams in binary
// mode, so that every byte the program writes arrives as written (no "\n"
// made "\r\n").
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string_view>

#include "base/locale.h"
#include "base/sjis.h"

namespace torvik2pat {

void SetUpLocale() {
  ::_setmode(::_fileno(stdin), _O_BINARY);
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
  ::SetConsoleOutputCP(CP_UTF8);
  ::SetConsoleCP(CP_UTF8);
}

std::string LocaleCodeset() { return "UTF-8"; }

bool LocaleShowsJapanese() { return true; }

}  // namespace torvik2pat
