#include "console/terminal_modes.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "base/stop_signals.h"
#include "console/terminal_description.h"

namespace torvik2pat {
namespace {

// Whether the terminal is in curses mode right now.
volatile sig_atomic_t g_curses_active = 0;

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

void AddLeaveBytes(const char* bytes) {
  if (bytes == nullptr) return;
  const size_t size = std::strlen(bytes);
  if (g_leave_size + size > kLeaveBytesMax) return;
  std::memcpy(g_leave_bytes + g_leave_size, bytes, size);
  g_leave_size += size;
}

long MillisecondsSince(const timespec& start) {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

// The modes for reading keys and for working.
termios g_key_modes;
termios g_busy_modes;
bool g_have_modes = false;

// Curses' own handler of window size changes, which the console's passes
// the signal on to.
struct sigaction g_curses_resize_action;
// A window size change that the screen has not been drawn for yet.
volatile sig_atomic_t g_resize_pending = 0;

extern "C" void OnResize(int signal_number) {
  g_resize_pending = 1;
  // Curses learns of it too, and gives KEY_RESIZE to a key being read.
  const auto curses_handler = g_curses_resize_action.sa_handler;
  if ((g_curses_resize_action.sa_flags & SA_SIGINFO) == 0 && curses_handler != SIG_DFL &&
      curses_handler != SIG_IGN) {
    curses_handler(signal_number);
  }
}

}  // namespace

void SaveShellModes() { g_have_shell_modes = ::tcgetattr(STDOUT_FILENO, &g_shell_modes) == 0; }

void TakeLeaveBytes() {
  g_leave_size = 0;
  AddLeaveBytes(TerminalString("sgr0"));
  if (const char* cup = TerminalString("cup")) AddLeaveBytes(tiparm(cup, LINES - 1, 0));
  AddLeaveBytes(TerminalString("cnorm"));
  AddLeaveBytes(TerminalString("rmcup"));
}

void SetCursesActive(bool active) { g_curses_active = active ? 1 : 0; }

void RestoreTerminal() {
  if (g_curses_active) {
    g_curses_active = 0;
    endwin();
  }
}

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

void HandleTerminalSignals(bool install) {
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

bool WindowSizeChangePending() { return g_resize_pending != 0; }

bool TakeWindowSizeChange() {
  const bool pending = g_resize_pending != 0;
  g_resize_pending = 0;
  return pending;
}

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

void ForgetTerminalModes() { g_have_modes = false; }

}  // namespace torvik2pat
