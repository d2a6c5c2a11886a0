// The program's locale on Windows: texts in UTF-8 everywhere, on the console
// too (its code pages are set to UTF-8 while the program runs, and given
// back at its end), and the standard streams in binary mode, so that every
// byte the program writes arrives as written (no "\n" made "\r\n").
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "base/locale.h"
#include "base/sjis.h"
#include "base/stop_signals.h"

namespace torvik2pat {
namespace {

// The console's code pages before the program; 0 where there is no console.
std::atomic<UINT> g_output_code_page{0};
std::atomic<UINT> g_input_code_page{0};

}  // namespace

void SetUpLocale() {
  ::_setmode(::_fileno(stdin), _O_BINARY);
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
  g_output_code_page = ::GetConsoleOutputCP();
  g_input_code_page = ::GetConsoleCP();
  ::SetConsoleOutputCP(CP_UTF8);
  ::SetConsoleCP(CP_UTF8);
  // The console is the user's again when the program ends: by returning, by
  // a stop, or before it hands over to another program.
  std::atexit(RestoreLocaleOutside);
  AddStopStep(RestoreLocaleOutside);
}

void RestoreLocaleOutside() {
  if (const UINT page = g_output_code_page; page != 0) ::SetConsoleOutputCP(page);
  if (const UINT page = g_input_code_page; page != 0) ::SetConsoleCP(page);
}

std::string LocaleCodeset() { return "UTF-8"; }

bool LocaleShowsJapanese() { return true; }

}  // namespace torvik2pat
