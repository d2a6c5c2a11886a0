#include <windows.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/file_system.h"
#include "base/locale.h"
#include "base/sjis.h"
#include "base/stop_signals.h"
#include "base/utf16.h"
#include "console/prompt_answer.h"
#include "console/screen_drawing.h"
#include "console/screen_placement.h"
#include "console/sjis.h"
#include "console/windows_console.h"

namespace torvik2pat {
namespace {

// Keys as records, Ctrl-C among them (the run ends itself on it), and the
// window's size changes.
constexpr DWORD kInputMode = ENABLE_EXTENDED_FLAGS | ENABLE_WINDOW_INPUT;

// How often the window is looked at while a key is waited for: a console
// may resize its window without a size event (conhost when only the height
// changes, its buffer staying as it is), or the user may scroll it.
constexpr DWORD kWindowLookMs = 250;

HANDLE g_in = INVALID_HANDLE_VALUE;
HANDLE g_out = INVALID_HANDLE_VALUE;
DWORD g_in_mode = 0;
DWORD g_out_mode = 0;
WORD g_attributes = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
bool g_started = false;
// The start of the row below the screen as last drawn: where the cursor is
// left for what comes after the program.
COORD g_below{0, ScreenModel::kRows};
// The buffer's rows above this one hold what the console showed before the
// program (the commands and their output): they are kept.
SHORT g_kept_rows = 0;

// The console as it was: a stop step, and the console's own end.
void RestoreConsole() {
  if (!g_started) return;
  ::SetConsoleMode(g_in, g_in_mode);
  ::SetConsoleMode(g_out, g_out_mode);
  ::SetConsoleTextAttribute(g_out, g_attributes);
  CONSOLE_CURSOR_INFO cursor{};
  if (::GetConsoleCursorInfo(g_out, &cursor)) {
    cursor.bVisible = TRUE;
    ::SetConsoleCursorInfo(g_out, &cursor);
  }
  ::SetConsoleCursorPosition(g_out, g_below);
}

// The console attribute of a piece's style: the colour codes count blue,
// green, red (1 blue, 2 green, 4 red, console/console.h).
WORD AttributeOf(const CellStyle& style) {
  WORD colour = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
  if (style.color >= 0) {
    colour = 0;
    if (style.color & 1) colour |= FOREGROUND_BLUE;
    if (style.color & 2) colour |= FOREGROUND_GREEN;
    if (style.color & 4) colour |= FOREGROUND_RED;
    colour |= FOREGROUND_INTENSITY;
  }
  if (style.reverse) {
    const WORD background = static_cast<WORD>((colour & 0x0F) << 4);
    return background;
  }
  return colour;
}

void Write(std::wstring_view text) {
  DWORD wrote = 0;
  ::WriteConsoleW(g_out, text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr);
}

void MoveTo(int row, int column) {
  ::SetConsoleCursorPosition(g_out, COORD{static_cast<SHORT>(column), static_cast<SHORT>(row)});
}

// Blanks the buffer, in the console's own colours, from the window's top
// row down, and the rows kept unless the window has been scrolled up into
// them: a screen may have been drawn there before.
void ClearBuffer() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(g_out, &info)) return;
  const SHORT from = std::min(g_kept_rows, info.srWindow.Top);
  const DWORD cells =
      static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(std::max(info.dwSize.Y - from, 0));
  DWORD done = 0;
  ::FillConsoleOutputCharacterW(g_out, L' ', cells, COORD{0, from}, &done);
  ::FillConsoleOutputAttribute(g_out, g_attributes, cells, COORD{0, from}, &done);
}

// In a console whose buffer holds more rows than its window (the console
// window of cmd or PowerShell), the rows above the cursor are kept, as a
// terminal keeps them above its alternate screen: the window is moved down
// to the cursor's row, the buffer's rows moved up as far as that needs.
// Where the buffer is the window (Windows Terminal, wine) the window is all
// there is.
void KeepRowsAboveCursor() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(g_out, &info)) return;
  const SHORT lines = static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1);
  if (info.dwSize.Y <= lines || info.dwCursorPosition.Y == 0) return;
  SHORT top = info.dwCursorPosition.Y;
  if (top + lines > info.dwSize.Y) {
    const SHORT up = static_cast<SHORT>(top + lines - info.dwSize.Y);
    const SMALL_RECT moved{0, up, static_cast<SHORT>(info.dwSize.X - 1),
                           static_cast<SHORT>(info.dwSize.Y - 1)};
    const CHAR_INFO blank{{L' '}, g_attributes};
    if (!::ScrollConsoleScreenBufferW(g_out, &moved, nullptr, COORD{0, 0}, &blank)) return;
    top = static_cast<SHORT>(top - up);
  }
  const SMALL_RECT window{info.srWindow.Left, top, info.srWindow.Right,
                          static_cast<SHORT>(top + lines - 1)};
  if (::SetConsoleWindowInfo(g_out, TRUE, &window)) g_kept_rows = top;
}

// Writes the pieces of a drawn row that fit `width` columns at the cursor:
// one write for each run of pieces in the same style, the console moving on
// by each character's own width.
void WriteRow(const std::vector<DrawnPiece>& pieces, int width) {
  std::wstring run;
  CellStyle run_style;
  const auto write_run = [&] {
    if (run.empty()) return;
    ::SetConsoleTextAttribute(g_out, AttributeOf(run_style));
    Write(run);
    run.clear();
  };
  for (const DrawnPiece& piece : pieces) {
    if (piece.column + piece.width - 1 > width) break;
    if (piece.style != run_style) write_run();
    run_style = piece.style;
    run += piece.text;
  }
  write_run();
}

// The full path of `name` of the current folder.
std::wstring FullPathOf(const std::string& name) {
  const std::wstring wide = Utf16OfUtf8(name).value_or(L"");
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return wide;
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.resize(length);
  }
}

// A file Windows starts itself: a batch file, or a program for 32 or 64
// bits (not one for DOS or 16-bit Windows, which 64-bit Windows refuses).
bool IsStartable(const std::wstring& path, bool script) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return false;
  }
  if (script) return true;
  DWORD type = 0;
  return ::GetBinaryTypeW(path.c_str(), &type) &&
         (type == SCS_32BIT_BINARY || type == SCS_64BIT_BINARY);
}

// cmd.exe of the system folder.
std::wstring SystemCommandProcessor() {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return L"C:\\Windows\\System32\\cmd.exe";
  return std::wstring(folder, length) + L"\\cmd.exe";
}

// Ctrl-C and Ctrl-Break pass this program by; the console closed, log-off
// and shutdown still stop it.
BOOL WINAPI LeaveStopKeysToProgram(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE;
}

// The status of the program that took over as this one's: its own, and
// 130 when Ctrl-C ended it, as Ctrl-C ends this one.
UINT StatusOfProgram(DWORD code) {
  return code == static_cast<DWORD>(STATUS_CONTROL_C_EXIT) ? 130 : static_cast<UINT>(code);
}

}  // namespace

std::unique_ptr<WindowsConsole> WindowsConsole::Start(FileSystem& files,
                                                      std::unique_ptr<TonePlayer> tones) {
  g_in = ::GetStdHandle(STD_INPUT_HANDLE);
  g_out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (!::GetConsoleMode(g_in, &g_in_mode) || !::GetConsoleMode(g_out, &g_out_mode)) return nullptr;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(g_out, &info)) g_attributes = info.wAttributes;
  ::SetConsoleMode(g_in, kInputMode);
  ::SetConsoleMode(g_out, g_out_mode & ~static_cast<DWORD>(ENABLE_WRAP_AT_EOL_OUTPUT));
  g_started = true;
  KeepRowsAboveCursor();
  AddStopStep(RestoreConsole);
  auto console = std::unique_ptr<WindowsConsole>(new WindowsConsole(files, std::move(tones)));
  console->use_color_ = std::getenv("NO_COLOR") == nullptr || *std::getenv("NO_COLOR") == '\0';
  CONSOLE_CURSOR_INFO cursor{};
  if (::GetConsoleCursorInfo(g_out, &cursor)) {
    cursor.bVisible = FALSE;
    ::SetConsoleCursorInfo(g_out, &cursor);
  }
  console->ClearScreen();
  return console;
}

WindowsConsole::WindowsConsole(FileSystem& files, std::unique_ptr<TonePlayer> tones)
    : files_(files), tones_(std::move(tones)) {}

WindowsConsole::~WindowsConsole() {
  Show();
  RestoreConsole();
  RemoveStopStep(RestoreConsole);
  g_started = false;
}

void WindowsConsole::ClearScreen() {
  // What was written last (the day's last file name) is seen before it goes.
  if (screen_.HasUndrawnText()) Show();
  screen_.ClearScreen();
  clear_ = true;
}

void WindowsConsole::SetColor(int code) { screen_.SetColor(code); }

void WindowsConsole::MoveCursor(int row, int column) { screen_.MoveCursor(row, column); }

void WindowsConsole::PrintText(std::string_view text, bool line_end) {
  if (screen_.PrintWouldGoBack(text)) ShowInTime();
  screen_.PrintText(text, line_end);
}

void WindowsConsole::DrawLine(int x1, int y1, int x2, int y2, int color, bool box) {
  screen_.DrawLine(x1, y1, x2, y2, color, box);
}

std::optional<WindowsConsole::Window> WindowsConsole::ReadWindow() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(g_out, &info)) return std::nullopt;
  return Window{info.srWindow.Top, info.srWindow.Left, info.srWindow.Bottom - info.srWindow.Top + 1,
                info.srWindow.Right - info.srWindow.Left + 1};
}

void WindowsConsole::Show() {
  const Window window = ReadWindow().value_or(window_);
  const ScreenPlacement placement =
      PlaceScreen(window.lines, window.columns, screen_.last_text_row(), placement_.first_row);
  if (std::exchange(clear_, false) || window != window_ || placement != placement_) {
    window_ = window;
    placement_ = placement;
    ClearBuffer();
    screen_.MarkAllChanged();
    if (placement_.notice) ShowSizeNotice();
  }
  const int left = window_.left + placement_.left;
  for (int row = placement_.first_row; row <= placement_.last_row; ++row) {
    if (!screen_.RowChanged(row)) continue;
    // The row from the screen's first column on, piece after piece, the
    // console moving on by each character's own width (two cells for a
    // wide one): no piece is placed by its column, which the console may
    // count otherwise.
    MoveTo(window_.top + TerminalRowOf(placement_, row), left);
    WriteRow(DrawRow(screen_, row, use_color_), placement_.width);
  }
  // Rows out of view are drawn when they come into it.
  screen_.MarkDrawn();
  ::SetConsoleTextAttribute(g_out, g_attributes);
  const int below =
      placement_.last_row < placement_.first_row
          ? window_.lines - 1
          : std::min(TerminalRowOf(placement_, placement_.last_row) + 1, window_.lines - 1);
  g_below = COORD{static_cast<SHORT>(window_.left), static_cast<SHORT>(window_.top + below)};
  if (const std::optional<TerminalCell> cursor =
          PlacedCursor(placement_, screen_.cursor_row(), screen_.cursor_column())) {
    MoveTo(window_.top + cursor->row, window_.left + cursor->column);
  }
}

void WindowsConsole::ShowIfWindowChanged() {
  if (ReadWindow().value_or(window_) != window_) Show();
}

void WindowsConsole::ShowSizeNotice() {
  // "80x25" rather than "80×25": a console in a Japanese code page draws
  // "×" two cells wide, Windows Terminal one.
  CellStyle style = StyleForColorCode(kWhite, use_color_);
  style.reverse = true;
  ::SetConsoleTextAttribute(g_out, AttributeOf(style));
  MoveTo(window_.top + window_.lines - 1, window_.left);
  Write(SizeNoticeText(true, window_.columns - 1));
}

std::optional<std::string> WindowsConsole::NextKey(int milliseconds) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    DWORD wait = kWindowLookMs;
    if (milliseconds >= 0) {
      const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
      if (spent >= milliseconds) return std::nullopt;
      wait = std::min(wait, static_cast<DWORD>(milliseconds - spent));
    }
    if (::WaitForSingleObject(g_in, wait) != WAIT_OBJECT_0) {
      ShowIfWindowChanged();
      continue;
    }
    INPUT_RECORD record{};
    DWORD got = 0;
    if (!::ReadConsoleInputW(g_in, &record, 1, &got) || got == 0) continue;
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      // The buffer may have been cut or its lines wrapped anew: everything
      // is drawn again, in the window as it is now.
      clear_ = true;
      Show();
      continue;
    }
    if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    const wchar_t c = key.uChar.UnicodeChar;
    const bool control = (key.dwControlKeyState & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
    if (c == 3 || (control && key.wVirtualKeyCode == 'C')) {
      RestoreConsole();
      StopNow(SIGINT);
    }
    switch (key.wVirtualKeyCode) {
      case VK_RETURN:
        return std::string("\r");
      case VK_BACK:
        return std::string("\b");
      case VK_ESCAPE:
        return std::string("\x1B");
      case VK_RIGHT:
        return std::string("\x1C");
      case VK_LEFT:
        return std::string("\x1D");
      case VK_UP:
        return std::string("\x1E");
      case VK_DOWN:
        return std::string("\x1F");
      case VK_SHIFT:
      case VK_CONTROL:
      case VK_MENU:
      case VK_CAPITAL:
        continue;
      default:
        break;
    }
    if (c == 0) return std::string(1, '\0');
    if (c < 0x20) return std::string(1, static_cast<char>(c));
    if (std::optional<std::string> sjis = WideToSjis(c)) return sjis;
    return std::string(1, '\0');
  }
}

std::string WindowsConsole::PromptLine(std::string_view prompt, size_t max_bytes) {
  PrintText(prompt, false);
  PromptAnswer answer(screen_, max_bytes);
  CONSOLE_CURSOR_INFO cursor{};
  if (::GetConsoleCursorInfo(g_out, &cursor)) {
    cursor.bVisible = TRUE;
    ::SetConsoleCursorInfo(g_out, &cursor);
  }
  for (;;) {
    Show();
    const std::string key = NextKey(-1).value_or(std::string(1, '\0'));
    if (key == "\r") break;
    if (key == "\b") {
      answer.TakeBack(screen_, *this);
      continue;
    }
    const auto first = static_cast<unsigned char>(key[0]);
    if (first < 0x20 || !IsWholeSjisCharacter(key)) continue;
    answer.Add(key, *this);
  }
  if (::GetConsoleCursorInfo(g_out, &cursor)) {
    cursor.bVisible = FALSE;
    ::SetConsoleCursorInfo(g_out, &cursor);
  }
  screen_.PrintText("", true);
  return answer.text();
}

std::string WindowsConsole::ReadKey() {
  Show();
  return std::string(1, NextKey(-1).value_or(std::string(1, '\0'))[0]);
}

bool WindowsConsole::WaitForKey(int milliseconds) {
  Show();
  return NextKey(milliseconds).has_value();
}

void WindowsConsole::Beep() {
  Show();
  if (!tones_->Beep()) Write(L"\a");
}

void WindowsConsole::PlayTone(double frequency, double ticks) {
  tones_->PlayTone(frequency, ticks);
}

void WindowsConsole::WaitForInput(int fd) {
  // The run's sources are files, whose bytes are always there.
  (void)fd;
  ShowInTime();
}

void WindowsConsole::ShowInTime() {
  const auto now = std::chrono::steady_clock::now();
  if (now - shown_ < kFrameTime) return;
  Show();
  shown_ = std::chrono::steady_clock::now();
}

void WindowsConsole::ShowScreen() { Show(); }

void WindowsConsole::RunProgram(std::string_view name) {
  if (!IsPlainFileName(name)) throw RunError(kBadFileName, std::string(name));
  // Windows starts a file by its extension; one without (a bare NAME) it
  // cannot start, nor a program for DOS (the PC-98's MKB.EXE, say, beside
  // the NAME.cmd that starts its emulator), which is passed over.
  std::optional<std::string> found;
  std::optional<std::string> unstartable = FindFileIgnoringCase(files_, std::string(name));
  bool script = false;
  std::wstring path;
  struct Kind {
    const char* extension;
    bool script;
  };
  for (const Kind kind :
       {Kind{".exe", false}, Kind{".com", false}, Kind{".cmd", true}, Kind{".bat", true}}) {
    const std::optional<std::string> file =
        FindFileIgnoringCase(files_, std::string(name) + kind.extension);
    if (!file) continue;
    script = kind.script;
    path = FullPathOf(*file);
    if (IsStartable(path, kind.script)) {
      found = file;
      break;
    }
    if (!unstartable) unstartable = file;
  }
  if (!found && unstartable) throw RunError(kPathFileAccessError, *unstartable, ENOEXEC);
  if (!found) throw RunError(kFileNotFound, std::string(name));
  Show();
  // A batch file through the system's own cmd.exe, which finds it in the
  // current folder; a program by its full path, never one of the same name
  // beside this program.
  std::wstring application = path;
  std::wstring line = L"\"" + path + L"\"";
  if (script) {
    application = SystemCommandProcessor();
    line = L"cmd.exe /d /s /c \"\"" + Utf16OfUtf8(*found).value_or(L"") + L"\"\"";
  }
  RestoreConsole();
  RestoreLocaleOutside();
  // From its start on the console's Ctrl-C and Ctrl-Break are the
  // program's that takes over, as they are on Linux, where it replaces
  // this one: this one waits for it and ends with its status.
  ::SetConsoleCtrlHandler(LeaveStopKeysToProgram, TRUE);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &process)) {
    ::SetConsoleCtrlHandler(LeaveStopKeysToProgram, FALSE);
    ::SetConsoleMode(g_in, kInputMode);
    clear_ = true;
    Show();
    throw RunError(kPathFileAccessError, *found, ENOEXEC);
  }
  ::CloseHandle(process.hThread);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::ExitProcess(StatusOfProgram(code));
}

}  // namespace torvik2pat
