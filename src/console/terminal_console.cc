#include "console/terminal_console.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "base/error.h"
#include "base/file_system.h"
#include "base/stop_signals.h"
#include "console/box_line_probe.h"
#include "console/prompt_answer.h"
#include "console/sjis.h"
#include "console/terminal_description.h"
#include "console/terminal_modes.h"

namespace torvik2pat {
namespace {

// How long the rest of an escape sequence or character may take to come
// after its first bytes (ESC alone is the Esc key after it).
constexpr int kSequenceWaitMs = 100;

// The one curses screen of the process.
SCREEN* g_screen = nullptr;

// The user asked to stop (Ctrl-C arrives as a key while keys are read).
[[noreturn]] void Interrupt() { StopNow(SIGINT); }

// NO_COLOR counts when it is set to something.
bool ColorsWanted() {
  const char* no_color = std::getenv("NO_COLOR");
  return no_color == nullptr || *no_color == '\0';
}

// Gives keys read outside curses back to it, to be read first, in order.
void GiveBackKeys(const std::string& keys) {
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    ungetch(static_cast<unsigned char>(*key));
  }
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
  SaveShellModes();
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
  // Until its first endwin, curses writes to the terminal after every
  // cursor move; out of that start-up state, a refresh is one write. Nothing
  // is drawn yet: the terminal only leaves the screen it has just entered
  // and comes back to it, blank.
  endwin();
  doupdate();
  TakeLeaveBytes();
  SetCursesActive(true);
  HandleTerminalSignals(true);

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
  bool unanswered = false;
  const bool ascii_lines = BoxLinesAreWide(&typed, &unanswered);
  GiveBackKeys(typed);

  bool use_color = ColorsWanted() && has_colors();
  if (use_color) use_color = start_color() == OK && COLORS >= 8 && COLOR_PAIRS > 8;
  if (use_color) {
    // The original screen is black behind every colour.
    for (int c = 0; c < 8; ++c) init_pair(ColorPairFor(c), CursesColor(c), COLOR_BLACK);
    bkgdset(COLOR_PAIR(ColorPairFor(kWhite)));
  }
  std::unique_ptr<TerminalConsole> console(
      new TerminalConsole(files, std::move(tones), use_color, ascii_lines, std::move(keys)));
  console->direct_ = PieceOutput::Make(use_color);
  if (unanswered) console->late_probe_.emplace();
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
  ShowForCurses();
  RestoreTerminal();
  HandleTerminalSignals(false);
  if (g_screen != nullptr) delscreen(g_screen);
  g_screen = nullptr;
  ForgetTerminalModes();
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
  PromptAnswer answer(screen_, max_bytes);
  UseKeyModes(true);
  SetCursorVisible(true);
  for (;;) {
    Show();
    const DecodedKey key = *NextKey(std::nullopt);
    if (key.kind == KeyKind::kEnter) break;
    if (key.kind == KeyKind::kInterrupt) Interrupt();
    if (key.kind == KeyKind::kBackspace) {
      answer.TakeBack(screen_, *this);
      continue;
    }
    if (key.kind != KeyKind::kCharacter || key.sjis.empty()) continue;
    answer.Add(key.sjis, *this);
  }
  SetCursorVisible(false);
  UseKeyModes(false);
  screen_.PrintText("", true);
  return answer.text();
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
    if (key.kind == KeyKind::kInterrupt) Interrupt();
    if (std::optional<std::string> byte = ConsoleKeyByte(key)) return *byte;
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
  FlushOutput();
  if (!tones_->Beep()) beep();
}

void TerminalConsole::PlayTone(double frequency, double ticks) {
  tones_->PlayTone(frequency, ticks);
}

void TerminalConsole::WaitForInput(int fd) {
  // A file's bytes are always there.
  if (pollfd input{fd, POLLIN, 0}; ::poll(&input, 1, 0) > 0) return;
  // A window size change between the look at the flag and the wait would
  // wait unseen: it is held back until the wait lets it through.
  sigset_t resize, before;
  sigemptyset(&resize);
  sigaddset(&resize, SIGWINCH);
  ::pthread_sigmask(SIG_BLOCK, &resize, &before);
  sigset_t during = before;
  sigdelset(&during, SIGWINCH);
  for (bool shown = false;;) {
    pollfd input{fd, POLLIN, 0};
    const int ready = ::poll(&input, 1, 0);
    if (ready != 0 && !(ready < 0 && errno == EINTR)) break;
    if (!shown || WindowSizeChangePending()) {
      Show();
      FlushOutput();
      shown = true;
    }
    const int waited = ::ppoll(&input, 1, nullptr, &during);
    if (waited != 0 && !(waited < 0 && errno == EINTR)) break;
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

int TerminalConsole::WhileShowing(const std::function<int()>& step) {
  // A blocking call cannot let a window size change through the way ppoll
  // does: one that came after the last look and before the call began to
  // wait would wait unseen. So the step runs on a thread beside, and this
  // one waits for its end as for a source's bytes.
  int done[2];
  if (::pipe2(done, O_CLOEXEC) != 0) return Console::WhileShowing(step);
  int result = 0;
  std::thread beside;
  try {
    beside = StartThreadBeside([&] {
      result = step();
      ::close(done[1]);
    });
  } catch (const std::system_error&) {
    ::close(done[0]);
    ::close(done[1]);
    return Console::WhileShowing(step);
  }
  WaitForInput(done[0]);
  beside.join();
  ::close(done[0]);
  return result;
}

void TerminalConsole::RunProgram(std::string_view name) {
  const std::string program(name);
  if (!IsPlainFileName(program)) throw RunError(kBadFileName, program);
  std::optional<std::string> found = FindFileIgnoringCase(files_, program);
  if (!found) throw RunError(kFileNotFound, program, ENOENT);

  // The screen as it is now (the loading message) reaches the terminal
  // before the next program gets it as the user's shell had it.
  Show();
  ShowForCurses();
  RestoreTerminal();
  PrintPlainScreen();
  std::fflush(stdout);
  const std::string path = "./" + *found;
  char* argv[] = {found->data(), nullptr};
  ResetSignalsForExec();
  ::execv(path.c_str(), argv);
  int exec_error = errno;
  // A folder or a pipe of that name is refused as a file without the
  // permission to run: no permission mends it.
  if (struct stat st;
      exec_error == EACCES && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    exec_error = S_ISDIR(st.st_mode) ? EISDIR : ENOEXEC;
  }

  // Still here: present but not startable. Back to the screen as it was.
  InstallStopSignals();
  SetCursesActive(true);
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
    // Whatever waits for a key sees the screen first.
    FlushOutput();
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
    if (result < 0 || result > 0xFF) continue;
    const char byte = static_cast<char>(result);
    if (late_probe_) {
      if (const std::optional<bool> wide = late_probe_->Take(byte)) {
        late_probe_.reset();
        if (*wide && !ascii_lines_) {
          // Drawn again in ASCII lines.
          ascii_lines_ = true;
          redraw_all_ = true;
        }
      }
    }
    keys_->Feed(std::string(1, byte));
  }
}

}  // namespace torvik2pat
