// Starts a program in its own console and resizes that console while the
// program runs, as a user resizing the window would, for the end-to-end
// tests under wine (whose console in a pseudo-terminal does not follow the
// terminal's size):
//   console_resize PROGRAM [FILE COLUMNS LINES]...
// For each triple in turn, waits until FILE is in the current folder, then
// makes the console's buffer and window COLUMNS x LINES. Ends with the
// program's status once it has ended; 125 when it cannot be started or
// the console refuses a size.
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || (argc - 2) % 3 != 0) {
    std::fputs("usage: console_resize PROGRAM [FILE COLUMNS LINES]...\n", stderr);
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
  if (console == INVALID_HANDLE_VALUE ||
      !::CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
    return kFailed;
  }
  ::CloseHandle(process.hThread);
  for (int i = 2; i + 2 < argc; i += 3) {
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
  DWORD status = kFailed;
  ::GetExitCodeProcess(process.hProcess, &status);
  return static_cast<int>(status);
}
