#include "console/terminal_console.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <optional>
#include <string_view>
#include <utility>

#include "base/clock.h"
#include "base/error.h"
#include "base/file_system.h"
#include "base/stop_signals.h"
#include "console/screen_drawing.h"
#include "console/screen_placement.h"
#include "console/sjis.h"

namespace torvik2pat {
namespace {

// How long the rest of an escape sequence or character may take to come
// after its first bytes (ESC alone is the Esc key after it).
constexpr int kSequenceWaitMs = 100;

// The one curses screen of the process, and whether the terminal is in
// curses mode right now (so that a signal knows whether to restore it).
SCREEN* g_screen = nullptr;
volatile sig_atomic_t g_curses_active = 0;

// Curses' own handler of window size changes, which the console's passes
// the signal on to.
struct sigaction g_curses_resize_action;
// A window size change that the screen has not been drawn for yet.
volatile sig_atomic_t g_resize_pending = 0;

// What a stop sends the terminal to leave curses mode (attributes off, the
// cursor at the bottom left and shown, the normal screen back), and the
// modes the shell had, both taken when the console starts.
constexpr size_t kLeaveBytesMax = 256;
char g_leave_bytes[kLeaveBytesMax];
size_t g_leave_size = 0;
termios g_shell_modes;
bool g_have_shell_modes = false;

// How long a stop may wait for a terminal that takes no output.
constexpr long kLeaveWaitMs = 200;

void RestoreTerminal() {
  if (g_curses_active) {
    g_curses_active = 0;
    endwin();
  }
}

// The string capability of the terminal description, or nothing.
const char* TerminalString(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  return value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

void AddLeaveBytes(const char* bytes) {
  if (bytes == nullptr) return;
  const size_t size = std::strlen(bytes);
  if (g_leave_size + size > kLeaveBytesMax) return;
  std::memcpy(g_leave_bytes + g_leave_size, bytes, size);
  g_leave_size += size;
}

void TakeLeaveBytes() {
  g_leave_size = 0;
  AddLeaveBytes(TerminalString("sgr0"));
  if (const char* cup = TerminalString("cup")) AddLeaveBytes(tiparm(cup, LINES - 1, 0));
  AddLeaveBytes(TerminalString("cnorm"));
  AddLeaveBytes(TerminalString("rmcup"));
}

long MillisecondsSince(const timespec& start) {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

// The terminal restored on the way out of a stop: only calls a signal
// handler may make, and none that waits on a terminal that takes no output
// (a paused emulator, a stalled remote session). The shell's modes are set
// without waiting for the output to drain, and the leaving bytes are
// written without blocking, for a moment at most.
void RestoreTerminalAtStop() {
  if (!g_curses_active) return;
  g_curses_active = 0;
  if (g_have_shell_modes) ::tcsetattr(STDOUT_FILENO, TCSANOW, &g_shell_modes);
  const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
  if (flags < 0) return;
  // The descriptor's flags are the shell's too: they are put back after.
  ::fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
  timespec start{};
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  size_t written = 0;
  bool flushed = false;
  while (written < g_leave_size) {
    const ssize_t n = ::write(STDOUT_FILENO, g_leave_bytes + written, g_leave_size - written);
    if (n > 0) {
      written += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) break;
    if (!flushed && written == 0) {
      // The screen output the terminal has not taken yet is dropped, so that
      // the leaving bytes can reach it; CAN ends an escape sequence cut off.
      flushed = true;
      ::tcflush(STDOUT_FILENO, TCOFLUSH);
      (void)!::write(STDOUT_FILENO, "\x18", 1);
      continue;
    }
    const long waited = MillisecondsSince(start);
    if (waited >= kLeaveWaitMs) break;
    pollfd output{STDOUT_FILENO, POLLOUT, 0};
    ::poll(&output, 1, static_cast<int>(kLeaveWaitMs - waited));
  }
  ::fcntl(STDOUT_FILENO, F_SETFL, flags);
}

extern "C" void OnResize(int signal_number) {
  g_resize_pending = 1;
  // Curses learns of it too, and gives KEY_RESIZE to a key being read.
  const auto curses_handler = g_curses_resize_action.sa_handler;
  if ((g_curses_resize_action.sa_flags & SA_SIGINFO) == 0 && curses_handler != SIG_DFL &&
      curses_handler != SIG_IGN) {
    curses_handler(signal_number);
  }
}

// A stop signal ends the run with the terminal restored, after the steps
// added before (the removal of the files not yet committed); the console
// draws again after a window size change.
void SetSignalHandlers(bool install) {
  if (install) {
    InstallStopSignals();
    AddStopStep(RestoreTerminalAtStop);
    struct sigaction resize {};
    resize.sa_handler = OnResize;
    sigemptyset(&resize.sa_mask);
    ::sigaction(SIGWINCH, &resize, &g_curses_resize_action);
  } else {
    RemoveStopStep(RestoreTerminalAtStop);
    ::sigaction(SIGWINCH, &g_curses_resize_action, nullptr);
  }
}

// The user asked to stop (Ctrl-C arrives as a key while keys are read).
[[noreturn]] void Interrupt() { StopNow(SIGINT); }

// The terminal's modes while keys are read (raw: Ctrl-C is a key), and
// while the program works (Ctrl-C, and no other key, raises SIGINT).
termios g_key_modes;
termios g_busy_modes;
bool g_have_modes = false;

void SaveTerminalModes() {
  g_have_modes = ::tcgetattr(STDIN_FILENO, &g_key_modes) == 0;
  if (!g_have_modes) return;
  g_busy_modes = g_key_modes;
  // Keys typed ahead for the next prompt stay when Ctrl-C comes.
  g_busy_modes.c_lflag |= ISIG | NOFLSH;
  g_busy_modes.c_cc[VINTR] = 0x03;
  g_busy_modes.c_cc[VQUIT] = _POSIX_VDISABLE;
  g_busy_modes.c_cc[VSUSP] = _POSIX_VDISABLE;
#ifdef VDSUSP
  g_busy_modes.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
#ifdef VSTATUS
  g_busy_modes.c_cc[VSTATUS] = _POSIX_VDISABLE;
#endif
}

void UseKeyModes(bool reading_keys) {
  if (!g_have_modes) return;
  // TCSANOW: nothing typed ahead is thrown away.
  ::tcsetattr(STDIN_FILENO, TCSANOW, reading_keys ? &g_key_modes : &g_busy_modes);
  // Curses goes back to these modes after a visit to the shell's.
  def_prog_mode();
}

bool HasCapability(const char* name) { return TerminalString(name) != nullptr; }

// The key sequences of the terminal description (the mouse's prefix is no
// key).
std::vector<TerminalKey> TerminalKeys() {
  struct Named {
    const char* name;
    KeyKind kind;
  };
  constexpr Named kNamed[] = {{"kcuu1", KeyKind::kUp},   {"kcud1", KeyKind::kDown},
                              {"kcub1", KeyKind::kLeft}, {"kcuf1", KeyKind::kRight},
                              {"kent", KeyKind::kEnter}, {"kbs", KeyKind::kBackspace}};
  std::vector<TerminalKey> keys;
  for (int i = 0; strnames[i] != nullptr; ++i) {
    const char* name = strnames[i];
    if (name[0] != 'k' || std::strcmp(name, "kmous") == 0) continue;
    const char* value = TerminalString(name);
    if (value == nullptr) continue;
    KeyKind kind = KeyKind::kFunction;
    for (const Named& named : kNamed) {
      if (std::strcmp(name, named.name) == 0) kind = named.kind;
    }
    keys.push_back({value, kind});
  }
  return keys;
}

// Colour codes count 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
// 6 yellow, 7 white; curses has its own order.
constexpr short kCursesColors[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

short PairFor(int color) { return static_cast<short>(color + 1); }

// NO_COLOR counts when it is set to something.
bool ColorsWanted() {
  const char* no_color = std::getenv("NO_COLOR");
  return no_color == nullptr || *no_color == '\0';
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// The column (1-based) of a cursor position report ESC [ row ; column R at
// the start of `bytes`, with its length in *length; 0 when `bytes` does not
// start with a whole one.
int ReportedColumn(std::string_view bytes, size_t* length) {
  if (!bytes.starts_with("\x1b[")) return 0;
  size_t at = 2;
  int numbers[2] = {0, 0};
  for (int& number : numbers) {
    const size_t digits_from = at;
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && number < 10000) {
      number = number * 10 + (bytes[at++] - '0');
    }
    if (at == digits_from || at >= bytes.size()) return 0;
    const char end = &number == &numbers[0] ? ';' : 'R';
    if (bytes[at++] != end) return 0;
  }
  *length = at;
  return numbers[1];
}

constexpr int kProbeWaitMs = 200;

// Whether the terminal draws the box-drawing characters (East-Asian
// ambiguous width) two columns wide: one is written at the top left and the
// terminal is asked where its cursor went. No answer within 200 ms counts
// as one column. What the user typed meanwhile is kept, in order, in
// *typed. The character is erased again and the cursor put back at the top
// left, where curses believes it is.
bool BoxLinesAreWide(std::string* typed) {
  if (!HasCapability("u7")) return false;
  const wchar_t probe = LineGlyph(kLeft | kRight);
  if (probe == L'-') return false;  // the locale draws them in ASCII anyway
  char encoded[MB_LEN_MAX];
  std::mbstate_t state{};
  const size_t n = std::wcrtomb(encoded, probe, &state);
  if (n == static_cast<size_t>(-1)) return false;
  doupdate();  // curses' own start-up output first
  WriteAll(STDOUT_FILENO, "\x1b[H" + std::string(encoded, n) + "\x1b[6n");
  struct Erase {
    ~Erase() {
      WriteAll(STDOUT_FILENO, "\x1b[H\x1b[K");
      clearok(curscr, TRUE);
    }
  } erase_probe;

  timespec start;
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  std::string input;
  for (;;) {
    for (size_t at = input.find('\x1b'); at != std::string::npos; at = input.find('\x1b', at + 1)) {
      size_t length = 0;
      if (const int column = ReportedColumn(std::string_view(input).substr(at), &length)) {
        *typed = input.substr(0, at) + input.substr(at + length);
        return column >= 3;
      }
    }
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const long elapsed_ms =
        (now.tv_sec - start.tv_sec) * 1000L + (now.tv_nsec - start.tv_nsec) / 1000000L;
    if (elapsed_ms >= kProbeWaitMs) break;
    pollfd readable{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&readable, 1, static_cast<int>(kProbeWaitMs - elapsed_ms));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (readable.revents & POLLIN) == 0) break;
    char buffer[256];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) break;
    input.append(buffer, static_cast<size_t>(got));
  }
  // An answer that comes later is read as a key sequence that is no key,
  // and ignored.
  *typed = input;
  return false;
}

// Gives keys read outside curses back to it, to be read first, in order.
void GiveBackKeys(const std::string& keys) {
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    ungetch(static_cast<unsigned char>(*key));
  }
}

// The one-line notice of a terminal smaller than the screen (drawn beside
// the screen, not in it). "×" is of ambiguous width: a terminal that draws
// such characters two columns wide gets "x".
std::wstring SizeNotice(bool ascii) {
  if (::wcwidth(L'端') != 2) return L"Make the terminal at least 80x25";
  return ascii ? L"端末の大きさを80x25以上にしてください"
               : L"端末の大きさを80×25以上にしてください";
}

// The longest start of `text` that takes at most `width` columns.
std::wstring FitColumns(const std::wstring& text, int width) {
  std::wstring fitted;
  int used = 0;
  for (wchar_t c : text) {
    const int char_width = std::max(0, ::wcwidth(c));
    if (used + char_width > width) break;
    fitted += c;
    used += char_width;
  }
  return fitted;
}

}  // namespace

std::unique_ptr<TerminalConsole> TerminalConsole::Start(FileSystem& files,
                                                        std::unique_ptr<TonePlayer> tones,
                                                        TerminalStartError* error) {
  if (g_screen != nullptr) {
    *error = TerminalStartError::kInUse;
    return nullptr;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    *error = TerminalStartError::kTermNotSet;
    return nullptr;
  }
  g_have_shell_modes = ::tcgetattr(STDOUT_FILENO, &g_shell_modes) == 0;
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    *error = TerminalStartError::kUnknownType;
    return nullptr;
  }
  set_term(screen);
  if (!HasCapability("cup")) {
    endwin();
    delscreen(screen);
    *error = TerminalStartError::kNoCursorMovement;
    return nullptr;
  }
  g_screen = screen;
  TakeLeaveBytes();
  g_curses_active = 1;
  SetSignalHandlers(true);

  // Keys as bytes, decoded here; type-ahead is kept.
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  typeahead(-1);
  SaveTerminalModes();
  UseKeyModes(false);
  auto keys = std::make_unique<KeyDecoder>(nl_langinfo(CODESET), TerminalKeys());
  curs_set(0);
  leaveok(stdscr, TRUE);

  std::string typed;
  const bool ascii_lines = BoxLinesAreWide(&typed);
  GiveBackKeys(typed);

  bool use_color = ColorsWanted() && has_colors();
  if (use_color) use_color = start_color() == OK && COLORS >= 8 && COLOR_PAIRS > 8;
  if (use_color) {
    // The original screen is black behind every colour.
    for (int c = 0; c < 8; ++c) init_pair(PairFor(c), kCursesColors[c], COLOR_BLACK);
    bkgdset(COLOR_PAIR(PairFor(kWhite)));
  }
  std::unique_ptr<TerminalConsole> console(
      new TerminalConsole(files, std::move(tones), use_color, ascii_lines, std::move(keys)));
  console->ClearScreen();
  return console;
}

TerminalConsole::TerminalConsole(FileSystem& files, std::unique_ptr<TonePlayer> tones,
                                 bool use_color, bool ascii_lines, std::unique_ptr<KeyDecoder> keys)
    : files_(files),
      tones_(std::move(tones)),
      keys_(std::move(keys)),
      use_color_(use_color),
      ascii_lines_(ascii_lines) {}

TerminalConsole::~TerminalConsole() {
  RestoreTerminal();
  SetSignalHandlers(false);
  if (g_screen != nullptr) delscreen(g_screen);
  g_screen = nullptr;
  g_have_modes = false;
}

void TerminalConsole::ClearScreen() {
  // What was written last (the day's last file name) is seen before it goes.
  if (screen_.HasUndrawnText()) Show();
  screen_.ClearScreen();
  erase();
  for (std::vector<DrawnPiece>& row : put_) row.clear();
  if (placement_.notice) PutSizeNotice();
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

std::string TerminalConsole::PromptLine(std::string_view prompt, size_t max_bytes) {
  PrintText(prompt, false);
  // Where the answer begins, counted in cells from the top left.
  const int start =
      (screen_.cursor_row() - 1) * ScreenModel::kColumns + (screen_.cursor_column() - 1);
  std::string answer;
  UseKeyModes(true);
  SetCursorVisible(true);
  for (;;) {
    Show();
    const DecodedKey key = *NextKey(std::nullopt);
    if (key.kind == KeyKind::kEnter) break;
    if (key.kind == KeyKind::kInterrupt) Interrupt();
    if (key.kind == KeyKind::kBackspace) {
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
    if (key.kind != KeyKind::kCharacter || key.sjis.empty()) continue;
    if (answer.size() + key.sjis.size() > max_bytes) continue;
    answer += key.sjis;
    PrintText(key.sjis, false);
  }
  SetCursorVisible(false);
  UseKeyModes(false);
  screen_.PrintText("", true);
  return answer;
}

std::string TerminalConsole::ReadKey() {
  Show();
  UseKeyModes(true);
  const std::string key = ReadKeyByte();
  UseKeyModes(false);
  return key;
}

std::string TerminalConsole::ReadKeyByte() {
  for (;;) {
    const DecodedKey key = *NextKey(std::nullopt);
    switch (key.kind) {
      case KeyKind::kCharacter:
        // A key without a Shift-JIS form is still a key (one that is not "0").
        return key.sjis.empty() ? std::string(1, '\0') : key.sjis.substr(0, 1);
      case KeyKind::kEnter:
        return "\r";
      case KeyKind::kBackspace:
        return "\b";
      case KeyKind::kInterrupt:
        Interrupt();
      case KeyKind::kControl:
        return key.sjis;
      case KeyKind::kRight:
        return "\x1C";
      case KeyKind::kLeft:
        return "\x1D";
      case KeyKind::kUp:
        return "\x1E";
      case KeyKind::kDown:
        return "\x1F";
      case KeyKind::kFunction:
        return std::string(1, '\0');
      case KeyKind::kReport:
        continue;
    }
  }
}

bool TerminalConsole::WaitForKey(int milliseconds) {
  Show();
  UseKeyModes(true);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  std::optional<DecodedKey> key;
  do {
    key = NextKey(until);
  } while (key && key->kind == KeyKind::kReport);
  UseKeyModes(false);
  if (key && key->kind == KeyKind::kInterrupt) Interrupt();
  return key.has_value();
}

void TerminalConsole::Beep() {
  if (!tones_->Beep()) beep();
}

void TerminalConsole::PlayTone(double frequency, double ticks) {
  tones_->PlayTone(frequency, ticks);
}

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
  ResetSignalsForExec();
  ::execv(path.c_str(), argv);
  const int exec_error = errno;

  // Still here: present but not startable. Back to the screen as it was.
  InstallStopSignals();
  g_curses_active = 1;
  ShowAll();
  throw RunError(kPathFileAccessError, *found, exec_error);
}

std::optional<DecodedKey> TerminalConsole::NextKey(
    std::optional<std::chrono::steady_clock::time_point> until) {
  for (;;) {
    if (std::optional<DecodedKey> key = keys_->Next(true)) return *key;
    const bool waiting = keys_->Waiting();
    int wait_ms = -1;
    if (until) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            *until - std::chrono::steady_clock::now())
                            .count();
      if (left <= 0 && !waiting) return std::nullopt;
      wait_ms = static_cast<int>(std::max<decltype(left)>(left, 0));
    }
    timeout(waiting ? kSequenceWaitMs : wait_ms);
    const int result = getch();
    if (result == KEY_RESIZE) {
      ShowAll();
      continue;
    }
    if (result == ERR) {
      // The terminal has gone away: nobody is left to answer.
      pollfd input{STDIN_FILENO, POLLIN, 0};
      const int polled = ::poll(&input, 1, 0);
      if ((polled < 0 && errno != EINTR) || (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        StopNow(SIGHUP);
      }
      // Nothing more came in time: the bytes waiting are all there is.
      if (waiting && (input.revents & POLLIN) == 0) {
        if (std::optional<DecodedKey> key = keys_->Next(false)) return *key;
      }
      continue;
    }
    if (result >= 0 && result <= 0xFF) keys_->Feed(std::string(1, static_cast<char>(result)));
  }
}

void TerminalConsole::Show() {
  bool redraw = std::exchange(redraw_all_, false);
  if (g_resize_pending) {
    // A window size change: drawn at once, also while no key is read.
    g_resize_pending = 0;
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
      resize_term(size.ws_row, size.ws_col);
      StopSignalsBlocked blocked;
      TakeLeaveBytes();
    }
    redraw = true;
  }
  const ScreenPlacement placement =
      PlaceScreen(LINES, COLS, screen_.last_text_row(), placement_.first_row);
  if (redraw || placement != placement_) {
    placement_ = placement;
    clear();
    for (std::vector<DrawnPiece>& row : put_) row.clear();
    screen_.MarkAllChanged();
    if (placement_.notice) PutSizeNotice();
  }
  for (int row = placement_.first_row; row <= placement_.last_row; ++row) {
    if (screen_.RowChanged(row)) PutRow(row);
  }
  // Rows out of view are drawn when they come into it (a full redraw).
  screen_.MarkDrawn();
  if (cursor_visible_) PlaceCursor();
  refresh();
}

void TerminalConsole::ShowAll() {
  redraw_all_ = true;
  Show();
}

void TerminalConsole::PutSizeNotice() {
  const std::wstring text = FitColumns(SizeNotice(ascii_lines_), COLS - 1);
  attr_set(A_REVERSE, use_color_ ? PairFor(kWhite) : 0, nullptr);
  mvaddwstr(LINES - 1, 0, text.c_str());
  attr_set(A_NORMAL, 0, nullptr);
}

void TerminalConsole::PutRow(int row) {
  std::vector<DrawnPiece> pieces = DrawRow(screen_, row, use_color_, ascii_lines_);
  const std::vector<DrawnPiece>& before = put_[static_cast<size_t>(row - 1)];
  const int terminal_row = placement_.top + row - placement_.first_row;
  auto same = before.begin();
  for (const DrawnPiece& piece : pieces) {
    // What does not fit a narrow terminal is left out.
    if (piece.column + piece.width - 1 > placement_.width) break;
    // A piece that curses holds already is left as it is.
    while (same != before.end() && same->column < piece.column) ++same;
    if (same != before.end() && *same == piece) continue;
    attr_t attributes = A_NORMAL;
    if (piece.style.reverse) attributes |= A_REVERSE;
    if (piece.style.blink) attributes |= A_BLINK;
    const short pair = piece.style.color >= 0 ? PairFor(piece.style.color) : 0;
    attr_set(attributes, pair, nullptr);
    mvaddwstr(terminal_row, placement_.left + piece.column - 1, piece.text.c_str());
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
    for (const DrawnPiece& piece : DrawRow(screen_, row, false, ascii_lines_)) {
      line += piece.text;
    }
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
  // The cell of the screen in view nearest to the cursor.
  if (placement_.last_row < placement_.first_row || placement_.width < 1) return;
  const int row = std::clamp(screen_.cursor_row(), placement_.first_row, placement_.last_row);
  const int column = std::clamp(screen_.cursor_column(), 1, placement_.width);
  move(placement_.top + row - placement_.first_row, placement_.left + column - 1);
}

}  // namespace torvik2pat
