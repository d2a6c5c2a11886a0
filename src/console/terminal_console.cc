#include "console/terminal_console.h"

#include <curses.h>
#include <poll.h>
#include <signal.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cwchar>
#include <optional>

#include "base/clock.h"
#include "base/error.h"
#include "base/file_system.h"
#include "console/screen_drawing.h"
#include "console/sjis.h"

namespace torvik2pat {
namespace {

constexpr size_t kMaxAnswerBytes = 255;
constexpr int kCtrlC = 0x03;

// The one curses screen of the process, and whether the terminal is in
// curses mode right now (so that a signal knows whether to restore it).
SCREEN* g_screen = nullptr;
volatile sig_atomic_t g_curses_active = 0;

constexpr int kHandledSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV,  SIGABRT,
                                   SIGBUS,  SIGFPE,  SIGILL,  SIGTRAP, SIGSYS,   SIGXCPU,
                                   SIGUSR1, SIGUSR2, SIGALRM, SIGPROF, SIGVTALRM};

void RestoreTerminal() {
  if (g_curses_active) {
    g_curses_active = 0;
    endwin();
  }
}

// Ends the program at once: the terminal as it was, the target files not
// yet committed removed (nothing more is committed), status 128 + signal.
[[noreturn]] void Stop(int signal_number) {
  RestoreTerminal();
  PosixFileSystem::RemoveUnfinishedFiles();
  ::_exit(128 + signal_number);
}

extern "C" void OnSignal(int signal_number) {
  switch (signal_number) {
    case SIGINT:
    case SIGTERM:
    case SIGHUP:
    case SIGQUIT:
      Stop(signal_number);
    default:
      RestoreTerminal();
      PosixFileSystem::RemoveUnfinishedFiles();
      // The default action (a core dump, say) once the handler returns.
      ::signal(signal_number, SIG_DFL);
      ::raise(signal_number);
  }
}

// A write past the file size limit must fail with EFBIG (shown as a full
// disk) instead of killing the program in the middle of a target file.
void IgnoreFileSizeSignal(bool ignore) { ::signal(SIGXFSZ, ignore ? SIG_IGN : SIG_DFL); }

void SetSignalHandlers(bool install) {
  struct sigaction action {};
  action.sa_handler = install ? OnSignal : SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int s : kHandledSignals) ::sigaction(s, &action, nullptr);
  IgnoreFileSizeSignal(install);
}

// The user asked to stop (Ctrl-C arrives as a key in raw mode).
[[noreturn]] void Interrupt() { Stop(SIGINT); }

// Colour codes count 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
// 6 yellow, 7 white; curses has its own order.
constexpr short kCursesColors[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

short PairFor(int color) { return static_cast<short>(color + 1); }

bool HasCapability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  return value != nullptr && value != reinterpret_cast<char*>(-1);
}

}  // namespace

std::unique_ptr<TerminalConsole> TerminalConsole::Start(FileSystem& files,
                                                        std::unique_ptr<TonePlayer> tones,
                                                        std::string* error) {
  std::setlocale(LC_ALL, "");
  if (g_screen != nullptr) {
    *error = "the terminal is already in use";
    return nullptr;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    *error = "TERM is not set";
    return nullptr;
  }
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    *error = std::string("cannot use the terminal type \"") + term + "\"";
    return nullptr;
  }
  set_term(screen);
  if (!HasCapability("cup")) {
    endwin();
    delscreen(screen);
    *error = std::string("the terminal type \"") + term + "\" cannot move the cursor";
    return nullptr;
  }
  g_screen = screen;
  g_curses_active = 1;
  SetSignalHandlers(true);

  // Raw keys, as the original keyboard gave them; type-ahead is kept.
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  typeahead(-1);
  set_escdelay(100);
  curs_set(0);
  leaveok(stdscr, TRUE);

  bool use_color = std::getenv("NO_COLOR") == nullptr && has_colors();
  if (use_color) use_color = start_color() == OK && COLORS >= 8 && COLOR_PAIRS > 8;
  if (use_color) {
    // The original screen is black behind every colour.
    for (int c = 0; c < 8; ++c) init_pair(PairFor(c), kCursesColors[c], COLOR_BLACK);
    bkgdset(COLOR_PAIR(PairFor(kWhite)));
  }
  std::unique_ptr<TerminalConsole> console(new TerminalConsole(files, std::move(tones), use_color));
  console->ClearScreen();
  return console;
}

TerminalConsole::TerminalConsole(FileSystem& files, std::unique_ptr<TonePlayer> tones,
                                 bool use_color)
    : files_(files), tones_(std::move(tones)), use_color_(use_color) {}

TerminalConsole::~TerminalConsole() {
  RestoreTerminal();
  SetSignalHandlers(false);
  if (g_screen != nullptr) delscreen(g_screen);
  g_screen = nullptr;
}

void TerminalConsole::ClearScreen() {
  // What was written last (the day's last file name) is seen before it goes.
  if (screen_.HasUndrawnText()) Show();
  screen_.ClearScreen();
  erase();
  for (std::vector<DrawnPiece>& row : put_) row.clear();
}

void TerminalConsole::SetColor(int code) { screen_.SetColor(code); }

void TerminalConsole::MoveCursor(int row, int column) {
  screen_.MoveCursor(row, column);
  if (cursor_visible_) {
    PlaceCursor();
    refresh();
  }
}

void TerminalConsole::PrintText(std::string_view text, bool line_end) {
  if (screen_.PrintWouldGoBack(text)) Show();
  screen_.PrintText(text, line_end);
}

void TerminalConsole::DrawLine(int x1, int y1, int x2, int y2, int color, bool box) {
  screen_.DrawLine(x1, y1, x2, y2, color, box);
}

std::string TerminalConsole::PromptLine(std::string_view prompt) {
  PrintText(prompt, false);
  // Where the answer begins, counted in cells from the top left.
  const int start =
      (screen_.cursor_row() - 1) * ScreenModel::kColumns + (screen_.cursor_column() - 1);
  std::string answer;
  SetCursorVisible(true);
  for (;;) {
    Show();
    const Key key = NextKey();
    const int code = key.code;
    const bool enter = key.function_key ? code == KEY_ENTER : (code == '\r' || code == '\n');
    if (enter) break;
    const bool erase = key.function_key ? code == KEY_BACKSPACE : (code == '\b' || code == 0x7F);
    if (erase) {
      if (answer.empty()) continue;
      const int length = LastSjisCharLength(answer);
      answer.resize(answer.size() - static_cast<size_t>(length));
      const int end = start + static_cast<int>(answer.size());
      const int row = end / ScreenModel::kColumns + 1;
      const int column = end % ScreenModel::kColumns + 1;
      if (row <= ScreenModel::kRows) {
        screen_.MoveCursor(row, column);
        PrintText(std::string(static_cast<size_t>(length), ' '), false);
        screen_.MoveCursor(row, column);
      }
      continue;
    }
    if (key.function_key) continue;
    if (code == kCtrlC) Interrupt();
    if (code < 0x20) continue;
    const std::optional<std::string> bytes = WideToSjis(static_cast<wchar_t>(code));
    if (!bytes || answer.size() + bytes->size() > kMaxAnswerBytes) continue;
    answer += *bytes;
    PrintText(*bytes, false);
  }
  SetCursorVisible(false);
  screen_.PrintText("", true);
  return answer;
}

std::string TerminalConsole::ReadKey() {
  Show();
  for (;;) {
    const Key key = NextKey();
    if (key.function_key) {
      switch (key.code) {
        case KEY_ENTER:
          return "\r";
        case KEY_BACKSPACE:
          return "\b";
        case KEY_RIGHT:
          return "\x1C";
        case KEY_LEFT:
          return "\x1D";
        case KEY_UP:
          return "\x1E";
        case KEY_DOWN:
          return "\x1F";
        default:
          return std::string(1, '\0');
      }
    }
    if (key.code == kCtrlC) Interrupt();
    if (key.code == '\n') return "\r";
    const std::optional<std::string> bytes = WideToSjis(static_cast<wchar_t>(key.code));
    // A key without a Shift-JIS form is still a key (one that is not "0").
    return bytes ? bytes->substr(0, 1) : std::string(1, '\0');
  }
}

void TerminalConsole::Beep() {
  if (!tones_->Beep()) beep();
}

void TerminalConsole::PlayTone(double frequency, double ticks) {
  tones_->PlayTone(frequency, ticks);
}

std::string TerminalConsole::TodayText() { return SystemClock().TodayText(); }

void TerminalConsole::RunProgram(std::string_view name) {
  const std::string program(name);
  if (!IsPlainFileName(program)) throw RunError(kBadFileName, program);
  std::optional<std::string> found = FindFileIgnoringCase(files_, program);
  if (!found) throw RunError(kFileNotFound, program, ENOENT);

  // The screen as it is now (the loading message) reaches the terminal
  // before the next program gets it as the user's shell had it.
  Show();
  RestoreTerminal();
  PrintPlainScreen();
  std::fflush(stdout);
  const std::string path = "./" + *found;
  char* argv[] = {found->data(), nullptr};
  // An ignored signal stays ignored across exec; mkb gets the default.
  IgnoreFileSizeSignal(false);
  ::execv(path.c_str(), argv);
  const int exec_error = errno;

  // Still here: present but not startable. Back to the screen as it was.
  IgnoreFileSizeSignal(true);
  g_curses_active = 1;
  ShowAll();
  throw RunError(kPathFileAccessError, *found, exec_error);
}

TerminalConsole::Key TerminalConsole::NextKey() {
  for (;;) {
    wint_t character = 0;
    const int result = get_wch(&character);
    if (result == ERR) {
      if (errno == EINTR) continue;
      // The terminal has gone away: nobody is left to answer.
      pollfd input{STDIN_FILENO, POLLIN, 0};
      if (::poll(&input, 1, 0) < 0 || (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        Stop(SIGHUP);
      }
      continue;
    }
    if (result == KEY_CODE_YES) {
      if (character == KEY_RESIZE) {
        ShowAll();
        continue;
      }
      return Key{true, static_cast<int>(character)};
    }
    return Key{false, static_cast<int>(character)};
  }
}

void TerminalConsole::Show() {
  const int last_row = std::min(ScreenModel::kRows, LINES);
  for (int row = 1; row <= last_row; ++row) {
    if (screen_.RowChanged(row)) PutRow(row);
  }
  // Rows below a small terminal are drawn when it grows (KEY_RESIZE).
  screen_.MarkDrawn();
  if (cursor_visible_) PlaceCursor();
  refresh();
}

void TerminalConsole::ShowAll() {
  clear();
  for (std::vector<DrawnPiece>& row : put_) row.clear();
  screen_.MarkAllChanged();
  Show();
}

void TerminalConsole::PutRow(int row) {
  std::vector<DrawnPiece> pieces = DrawRow(screen_, row, use_color_);
  const std::vector<DrawnPiece>& before = put_[static_cast<size_t>(row - 1)];
  auto same = before.begin();
  for (const DrawnPiece& piece : pieces) {
    // What does not fit a small terminal is left out.
    if (piece.column + piece.width - 1 > COLS) break;
    // A piece that curses holds already is left as it is.
    while (same != before.end() && same->column < piece.column) ++same;
    if (same != before.end() && *same == piece) continue;
    attr_t attributes = A_NORMAL;
    if (piece.style.reverse) attributes |= A_REVERSE;
    if (piece.style.blink) attributes |= A_BLINK;
    const short pair = piece.style.color >= 0 ? PairFor(piece.style.color) : 0;
    attr_set(attributes, pair, nullptr);
    mvaddwstr(row - 1, piece.column - 1, piece.text.c_str());
  }
  attr_set(A_NORMAL, 0, nullptr);
  put_[static_cast<size_t>(row - 1)] = std::move(pieces);
}

void TerminalConsole::SetCursorVisible(bool visible) {
  cursor_visible_ = visible;
  leaveok(stdscr, visible ? FALSE : TRUE);
  if (visible) {
    // In its place before it shows.
    Show();
    curs_set(1);
  } else {
    curs_set(0);
  }
}

void TerminalConsole::PrintPlainScreen() {
  std::string text;
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    std::wstring line;
    for (const DrawnPiece& piece : DrawRow(screen_, row, false)) line += piece.text;
    line.erase(line.find_last_not_of(L' ') + 1);
    if (line.empty()) continue;
    std::mbstate_t state{};
    for (wchar_t c : line) {
      char bytes[MB_LEN_MAX];
      const size_t n = std::wcrtomb(bytes, c, &state);
      if (n != static_cast<size_t>(-1)) text.append(bytes, n);
    }
    text += '\n';
  }
  std::fputs(text.c_str(), stdout);
}

void TerminalConsole::PlaceCursor() {
  const int row = std::min({screen_.cursor_row(), ScreenModel::kRows, LINES});
  const int column = std::min({screen_.cursor_column(), ScreenModel::kColumns, COLS});
  move(std::max(row, 1) - 1, std::max(column, 1) - 1);
}

}  // namespace torvik2pat
