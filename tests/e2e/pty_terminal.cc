/*
 * Runs a program as the child of a pseudo-terminal and plays its output into a libvterm screen, so
 * that a test can type keys and look at the cells. What is read from the master gathers in
 * pending_, and WaitFor passes it to the emulator byte by byte, testing its condition on the way.
 * The screen therefore moves on only inside a wait, and output behind the moment that satisfied
 * one wait is kept for the next. Answers to the program's queries go back through the same master
 * as typed keys.
 */
#include "e2e/pty_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace torvik2pat {
namespace {

using Clock = std::chrono::steady_clock;

// The number of bytes follows from the size of the code point. U+2502 takes three: 0xE0 | 0x2 is
// E2, 0x80 | 0x14 is 94, and 0x80 | 0x02 is 82.
void AppendUtf8(std::string* out, uint32_t c) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The terminal's answers to the program's queries go back to the program.
void WriteToProgram(const char* bytes, size_t length, void* user) {
  const int master = *static_cast<int*>(user);
  // The master does not block, so a write may take some of the bytes or none. The loop goes on
  // behind what was taken; an error other than these two drops the rest.
  while (length > 0) {
    ssize_t n = ::write(master, bytes, length);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return;
    }
    bytes += n;
    length -= static_cast<size_t>(n);
  }
}

// The shell's way of counting: a program ended by SIGINT, signal 2, gives 130, the same as one
// that exits with 130.
int StatusOf(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

}  // namespace

PtyTerminal::PtyTerminal(const std::filesystem::path& folder, PtyOptions options)
    : cursor_reports_(options.cursor_reports), rows_(options.rows), columns_(options.columns) {
  const std::string binary = options.binary.empty() ? TORVIK2PAT_BINARY : options.binary;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  // forkpty makes the new terminal the child's controlling terminal and its standard input, output
  // and error. That is why a typed 0x03 can raise SIGINT there. The size is set before the program
  // starts, so its first look finds it.
  pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) {
    ADD_FAILURE() << "forkpty failed: " << std::strerror(errno);
    return;
  }
  if (pid_ == 0) {
    // The child must never return into the test's code: it ends in exec or in _exit, with 126 for
    // a folder it cannot enter and 127 for a program it cannot start.
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    // A test that crashes the program on purpose wants no core file.
    rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    // A negative limit means none, while 0 is a real limit that lets no file grow. Resource limits
    // outlast the exec.
    if (options.file_size_limit >= 0) {
      const auto limit = static_cast<rlim_t>(options.file_size_limit);
      rlimit file_size{limit, limit};
      ::setrlimit(RLIMIT_FSIZE, &file_size);
    }
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::unsetenv("NO_COLOR");
    // Tests stay quiet on a machine with a sound card; sound tests choose
    // their own device.
    ::setenv("TORVIK2PAT_SOUND", "off", 1);
    // The pseudo-terminal's size, not a size left in the environment.
    ::unsetenv("LINES");
    ::unsetenv("COLUMNS");
    // Applied after the settings above, so a test can override them. "TERM=linux" sets a variable,
    // a bare "TERM" removes it, and only the first "=" divides: "A=b=c" gives A the value "b=c".
    for (const std::string& entry : options.environment) {
      const size_t equals = entry.find('=');
      if (equals == std::string::npos) {
        ::unsetenv(entry.c_str());
      } else {
        ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
      }
    }
    // As a terminal emulator starts its shell: every signal at its default
    // and none blocked, whatever the test runner ignores (a shell ignores
    // SIGINT in a command it runs in the background).
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
      ::signal(signal_number, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // After the reset above, which would undo it. An ignored signal stays ignored across exec.
    for (int signal_number : options.ignored_signals) ::signal(signal_number, SIG_IGN);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (std::string& argument : options.arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  // The emulator keeps the address of master_ for its answers, so this object must stay where it
  // is as long as vterm_ lives.
  vterm_ = ::vterm_new(rows_, columns_);
  ::vterm_set_utf8(vterm_, 1);
  ::vterm_output_set_callback(vterm_, WriteToProgram, &master_);
  screen_ = ::vterm_obtain_screen(vterm_);
  ::vterm_screen_enable_altscreen(screen_, 1);
  ::vterm_screen_reset(screen_, 1);
}

PtyTerminal::~PtyTerminal() {
  // A known exit status means the child is already reaped and its number may belong to another
  // process, so it is not signalled again.
  if (pid_ > 0 && !exit_status_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  if (master_ >= 0) ::close(master_);
  if (vterm_ != nullptr) ::vterm_free(vterm_);
}

void PtyTerminal::Type(std::string_view keys) {
  // A cursor report held back earlier arrives in front of the next keys, in one piece with them.
  const std::string typed = late_report_ + std::string(keys);
  late_report_.clear();
  WriteToProgram(typed.data(), typed.size(), &master_);
}

void PtyTerminal::Resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  ::vterm_set_size(vterm_, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ::ioctl(master_, TIOCSWINSZ, &size);
}

void PtyTerminal::Signal(int signal_number) {
  if (pid_ > 0 && !exit_status_) ::kill(pid_, signal_number);
}

// Cuts a cursor position request out of pending_ at `fed`, so that the emulator never sees it and
// cannot answer too. True means the bytes are gone and the caller must look at the same offset
// again.
bool PtyTerminal::TakeCursorRequest(size_t fed) {
  static constexpr std::string_view kRequest = "\x1b[6n";
  if (cursor_reports_ == CursorReports::kTrue) return false;
  // A request cut by the end of what was read is waited for.
  while (pending_.size() - fed < kRequest.size() &&
         kRequest.starts_with(std::string_view(pending_).substr(fed)) &&
         ReadMore(std::chrono::milliseconds(100))) {
  }
  if (std::string_view(pending_).substr(fed, kRequest.size()) != kRequest) return false;
  pending_.erase(fed, kRequest.size());
  if (cursor_reports_ == CursorReports::kNone) return true;
  VTermPos position;
  ::vterm_state_get_cursorpos(::vterm_obtain_state(vterm_), &position);
  const bool wide = cursor_reports_ == CursorReports::kWideAmbiguous ||
                    cursor_reports_ == CursorReports::kLateWide;
  const int further = wide ? 1 : 0;
  char answer[32];
  // The emulator counts from 0 and the report from 1: row 9, column 24 is sent as 10;25, or as
  // 10;26 when `further` is 1.
  std::snprintf(answer, sizeof answer, "\x1b[%d;%dR", position.row + 1, position.col + 1 + further);
  if (cursor_reports_ == CursorReports::kLate || cursor_reports_ == CursorReports::kLateWide) {
    late_report_ += answer;
  } else {
    WriteToProgram(answer, std::strlen(answer), &master_);
  }
  return true;
}

// False says only that nothing was added, be it for a timeout, an interruption or the end;
// output_ended_ tells the end apart.
bool PtyTerminal::ReadMore(std::chrono::milliseconds wait) {
  if (output_ended_ || master_ < 0) return false;
  pollfd readable{master_, POLLIN, 0};
  if (::poll(&readable, 1, static_cast<int>(wait.count())) <= 0) return false;
  char buffer[4096];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n > 0) {
    pending_.append(buffer, static_cast<size_t>(n));
    return true;
  }
  if (n == 0 || (errno != EAGAIN && errno != EINTR)) output_ended_ = true;  // EIO: all closed
  return false;
}

void PtyTerminal::Feed(char byte) {
  output_.push_back(byte);
  ::vterm_input_write(vterm_, &byte, 1);
}

bool PtyTerminal::WaitFor(const std::function<bool()>& condition,
                          std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  size_t fed = 0;
  for (;;) {
    // Every screen the program shows is complete before the escape sequence
    // that begins its next change; looking there, and when the output read
    // so far is used up, sees each of them.
    const bool boundary = fed == pending_.size() || pending_[fed] == '\x1b';
    // Only the bytes already shown are dropped; the rest begins the next wait.
    if (boundary && condition()) {
      pending_.erase(0, fed);
      return true;
    }
    if (fed < pending_.size()) {
      if (pending_[fed] == '\x1b' && TakeCursorRequest(fed)) continue;
      Feed(pending_[fed++]);
      continue;
    }
    pending_.clear();
    fed = 0;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // The time is looked at only when everything read has been shown and the condition tested on
    // it, so even a timeout of 0 tests it once.
    if (left.count() <= 0 || output_ended_) return false;
    // Short waits let the condition be tested again without new output, as one about files or
    // terminal modes needs.
    ReadMore(std::min(left, std::chrono::milliseconds(100)));
  }
}

bool PtyTerminal::WaitForText(int row, std::string_view text, std::chrono::milliseconds timeout) {
  return WaitFor([&] { return RowText(row).find(text) != std::string::npos; }, timeout);
}

bool PtyTerminal::WaitForTextAt(int row, int column, std::string_view text,
                                std::chrono::milliseconds timeout) {
  return WaitFor([&] { return Text(row, column, columns_ - column + 1).starts_with(text); },
                 timeout);
}

bool PtyTerminal::WaitForScreenText(std::string_view text, std::chrono::milliseconds timeout) {
  return WaitFor([&] { return ScreenText().find(text) != std::string::npos; }, timeout);
}

std::optional<int> PtyTerminal::WaitForExit(std::chrono::milliseconds timeout) {
  if (exit_status_) return exit_status_;
  const Clock::time_point deadline = Clock::now() + timeout;
  // Reading on until the output ends keeps the program from blocking on a full terminal before it
  // can exit. The loop below then covers the moment between its last output and its end.
  WaitFor([] { return false; }, timeout);
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      exit_status_ = StatusOf(status);
      return exit_status_;
    }
    if (done < 0 || Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Rows and columns count from 1. A place off the screen gives an untouched cell, as does the right
// half of a wide character, so that Text does not take the character twice.
PtyCell PtyTerminal::CellAt(int row, int column) const {
  PtyCell result;
  if (row < 1 || row > rows_ || column < 1 || column > columns_) return result;
  VTermScreenCell cell;
  if (column > 1) {
    ::vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 2}, &cell);
    if (cell.width == 2) return result;  // right half of a wide character
  }
  ::vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
    AppendUtf8(&result.text, cell.chars[i]);
  }
  // An empty cell reads as a space, which keeps the later columns in place.
  if (result.text.empty()) result.text.push_back(' ');
  if (VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)) {
    result.foreground = -1;
  } else if (VTERM_COLOR_IS_INDEXED(&cell.fg)) {
    result.foreground = cell.fg.indexed.idx;
  } else {
    result.foreground = -2;  // a direct colour; the program does not use them
  }
  result.blink = cell.attrs.blink != 0;
  result.reverse = cell.attrs.reverse != 0;
  return result;
}

// The length counts cells, not bytes: four cells holding two full-width digits give six bytes.
std::string PtyTerminal::Text(int row, int column, int length) const {
  std::string text;
  for (int c = column; c < column + length && c <= columns_; ++c) text += CellAt(row, c).text;
  return text;
}

std::string PtyTerminal::RowText(int row) const { return Text(row, 1, columns_); }

std::string PtyTerminal::ScreenText() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) text += RowText(row) + "\n";
  return text;
}

std::optional<termios> PtyTerminal::Modes() const {
  // On Linux the master reports the modes of the program's side, so this shows what the program
  // has set, and what it left behind after its exit.
  termios modes{};
  if (master_ < 0 || ::tcgetattr(master_, &modes) != 0) return std::nullopt;
  return modes;
}

}  // namespace torvik2pat
