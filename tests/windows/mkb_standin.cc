// A stand-in for mkb as a program for Windows, for the terminal run's tests
// under wine. Lists the target files it finds in the current folder in
// mkb-saw.txt, then waits (at most a minute) until the file `go` is there,
// taking Ctrl-C and Ctrl-Break as a program with a window of its own (an
// emulator) does: each is noted in mkb-keys.txt. Ends with status 7.
#include <windows.h>

#include <cstdio>
#include <initializer_list>

namespace {

constexpr int kStatus = 7;

void Note(const char* file, const char* text) {
  if (FILE* out = std::fopen(file, "ab")) {
    std::fputs(text, out);
    std::fclose(out);
  }
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  Note("mkb-keys.txt", event == CTRL_C_EVENT ? "ctrl-c\r\n" : "ctrl-break\r\n");
  return TRUE;
}

}  // namespace

int main() {
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  // Written whole under another name first: the tests wait for mkb-saw.txt.
  for (const char* pattern : {"zo-*.jra", "uo-*.jra"}) {
    WIN32_FIND_DATAA found{};
    const HANDLE search = ::FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) continue;
    do {
      Note("mkb-saw.tmp", found.cFileName);
      Note("mkb-saw.tmp", "\r\n");
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
  }
  Note("mkb-saw.tmp", "");
  ::MoveFileExA("mkb-saw.tmp", "mkb-saw.txt", MOVEFILE_REPLACE_EXISTING);
  for (int waited_ms = 0; waited_ms < 60000; waited_ms += 20) {
    if (::GetFileAttributesA("go") != INVALID_FILE_ATTRIBUTES) break;
    ::Sleep(20);
  }
  return kStatus;
}
