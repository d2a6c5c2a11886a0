// Starts a program in its own console and resizes that console while the
// program runs, as a user resizing the window would, for the end-to-end
// tests under wine (whose console in a pseudo-terminal does not follow the
// terminal's size):
//   console_resize PROGRAM [--history] [FILE COLUMNS LINES]...
// For each triple in turn, waits until FILE is in the current folder, then
// makes the console's buffer and window COLUMNS x LINES. Ends with the
// program's status once it has ended; 125 when it cannot be started or
// the console refuses a size.
// With --history, the console is first made as the console window of cmd
// is: its buffer twice as tall as its window, which shows the buffer's
// last rows, with a line "HISTORY" above the cursor (what the user did
// before). Once the program has ended, history.txt in the current folder
// says "HISTORY" when that line is still somewhere in the buffer.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kFailed = 125;

// The buffer and the window of that size; the window shrinks before the
// buffer does and grows after it, as neither may pass the buffer.
bool Resize(HANDLE console, SHORT columns, SHORT lines) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(console, &info)) return false;
  if (columns < info.dwSize.X || lines < info.dwSize.Y) {
    const SMALL_RECT within{0, 0, static_cast<SHORT>(std::min(columns, info.dwSize.X) - 1),
                            static_cast<SHORT>(std::min(lines, info.dwSize.Y) - 1)};
    if (!::SetConsoleWindowInfo(console, TRUE, &within)) return false;
  }
  const SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(lines - 1)};
  return ::SetConsoleScreenBufferSize(console, COORD{columns, lines}) &&
         ::SetConsoleWindowInfo(console, TRUE, &window);
}

constexpr char kHistory[] = "HISTORY";
constexpr DWORD kHistoryLength = sizeof kHistory - 1;

bool MakeHistory(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(console, &info)) return false;
  const SHORT lines = info.dwSize.Y;
  const SMALL_RECT window{0, lines, static_cast<SHORT>(info.dwSize.X - 1),
                          static_cast<SHORT>(2 * lines - 1)};
  DWORD done = 0;
  return ::SetConsoleScreenBufferSize(console,
                                      COORD{info.dwSize.X, static_cast<SHORT>(2 * lines)}) &&
         ::SetConsoleWindowInfo(console, TRUE, &window) &&
         ::WriteConsoleOutputCharacterA(console, kHistory, kHistoryLength,
                                        COORD{0, static_cast<SHORT>(lines + 4)}, &done) &&
         ::SetConsoleCursorPosition(console, COORD{0, static_cast<SHORT>(lines + 5)});
}

void SayWhetherHistoryKept(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  bool kept = false;
  if (::GetConsoleScreenBufferInfo(console, &info)) {
    for (SHORT row = 0; row < info.dwSize.Y && !kept; ++row) {
      char text[kHistoryLength] = {};
      DWORD done = 0;
      kept = ::ReadConsoleOutputCharacterA(console, text, kHistoryLength, COORD{0, row}, &done) &&
             done == kHistoryLength && std::string(text, done) == kHistory;
    }
  }
  if (FILE* out = std::fopen("history.txt", "wb")) {
    if (kept) std::fputs(kHistory, out);
    std::fclose(out);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool history = argc > 2 && std::string(argv[2]) == "--history";
  const int first = history ? 3 : 2;
  if (argc < 2 || (argc - first) % 3 != 0) {
    std::fputs("usage: console_resize PROGRAM [--history] [FILE COLUMNS LINES]...\n", stderr);
    return kFailed;
  }
  // Ctrl-C is the program's. (A handler, not the flag that ignores it,
  // which the program would inherit.)
  ::SetConsoleCtrlHandler([](DWORD) -> BOOL { return TRUE; }, TRUE);
  const HANDLE console =
      ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  std::string line = std::string("\"") + argv[1] + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (console == INVALID_HANDLE_VALUE || (history && !MakeHistory(console)) ||
      !::CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
    return kFailed;
  }
  ::CloseHandle(process.hThread);
  for (int i = first; i + 2 < argc; i += 3) {
    // Looked for every 20 ms while the program runs.
    while (::GetFileAttributesA(argv[i]) == INVALID_FILE_ATTRIBUTES) {
      if (::WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0) break;
    }
    if (::WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) break;
    if (!Resize(console, static_cast<SHORT>(std::atoi(argv[i + 1])),
                static_cast<SHORT>(std::atoi(argv[i + 2])))) {
      ::TerminateProcess(process.hProcess, kFailed);
      return kFailed;
    }
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  if (history) SayWhetherHistoryKept(console);
  DWORD status = kFailed;
  ::GetExitCodeProcess(process.hProcess, &status);
  return static_cast<int>(status);
}
