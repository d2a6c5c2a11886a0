// The real program in a pseudo-terminal, for end-to-end tests: keys go in,
// the program's output is read through libvterm, and the test asks what the
// screen shows.
//
// The screen moves forward only when a Wait... call reads output: each wait
// feeds the program's output to the terminal one byte at a time and stops at
// the first moment its condition holds (looking before each escape sequence
// and whenever the output read so far is used up), keeping the rest for the
// next wait.
// So a wait also sees a screen that the program overwrites a moment later
// (a race banner, the loading message), and between waits RowText and CellAt
// describe that one moment.
#ifndef TORVIK2PAT_TESTS_E2E_PTY_TERMINAL_H_
#define TORVIK2PAT_TESTS_E2E_PTY_TERMINAL_H_

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace torvik2pat {

// Long enough for a slow machine; a passing test never waits that long.
inline constexpr std::chrono::milliseconds kPtyTimeout{10000};

// How the terminal answers the program's cursor position request ESC [ 6 n.
enum class CursorReports {
  kTrue,           // where the cursor is
  kWideAmbiguous,  // one column further: as if the last character written
                   // (a box-drawing one) had taken two columns
  kNone,           // never
  kLate,           // where the cursor was, but only with the next keys typed
  kLateWide,       // as kWideAmbiguous, but only with the next keys typed
};

struct PtyOptions {
  // The window size at the start.
  int rows = 25;
  int columns = 80;
  CursorReports cursor_reports = CursorReports::kTrue;
  // Applied after TERM=xterm-256color, LANG=LC_ALL=C.UTF-8,
  // TORVIK2PAT_SOUND=off and an unset NO_COLOR: "NAME=value" sets a variable, "NAME" alone removes
  // it.
  std::vector<std::string> environment;
  std::vector<std::string> arguments;
  // The program to start; the torvik2pat binary of this build by default.
  std::string binary;
  // Signals the program inherits as ignored (as under nohup).
  std::vector<int> ignored_signals;
  // RLIMIT_FSIZE in bytes for the program, none when negative.
  long file_size_limit = -1;
};

// What one cell of the terminal shows.
struct PtyCell {
  std::string text;     // UTF-8; " " for an empty cell, "" for the right half of a wide one
  int foreground = -1;  // colour index (1 red, 3 yellow, 6 cyan, ...), -1 the default
  bool blink = false;
  bool reverse = false;
};

class PtyTerminal {
 public:
  // Starts the program in `folder`. Fails the test (ADD_FAILURE) when the
  // pseudo-terminal cannot be made.
  explicit PtyTerminal(const std::filesystem::path& folder, PtyOptions options = {});
  // Kills the program if it is still running.
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Types keys: UTF-8 text as a terminal sends it ("\r" is Enter, "\x7f"
  // Backspace, "\x03" Ctrl-C).
  void Type(std::string_view keys);
  // Changes the terminal's size; the program gets SIGWINCH.
  void Resize(int rows, int columns);
  // Sends a signal to the program.
  void Signal(int signal_number);
  // The terminal modes (termios) of the program's side of the
  // pseudo-terminal, as they are now; nothing when they cannot be read.
  std::optional<termios> Modes() const;

  // Waits until `condition` holds for the screen; false after the timeout or
  // when the program's output has ended without it.
  bool WaitFor(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = kPtyTimeout);
  // Waits until row `row` (1-based) holds `text` (UTF-8) anywhere, or, with a
  // column, from that column on.
  bool WaitForText(int row, std::string_view text, std::chrono::milliseconds timeout = kPtyTimeout);
  bool WaitForTextAt(int row, int column, std::string_view text,
                     std::chrono::milliseconds timeout = kPtyTimeout);
  // Waits until any row holds `text`.
  bool WaitForScreenText(std::string_view text, std::chrono::milliseconds timeout = kPtyTimeout);
  // Reads the rest of the output and waits for the program to end. Its exit
  // status, or 128 + the signal that ended it; nothing after the timeout.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = kPtyTimeout);

  // The row as UTF-8, every cell of it (right halves of wide characters left
  // out, so a full-width character counts once).
  std::string RowText(int row) const;
  // `length` cells of a row from `column` on, as RowText counts them.
  std::string Text(int row, int column, int length) const;
  PtyCell CellAt(int row, int column) const;
  // Every row, for failure messages.
  std::string ScreenText() const;
  // Every byte the program has written that the terminal has been fed.
  const std::string& Output() const { return output_; }

  pid_t pid() const { return pid_; }

 private:
  // Reads what the program has written, up to `wait`; false when nothing
  // came (the output has ended or the time ran out).
  bool ReadMore(std::chrono::milliseconds wait);
  void Feed(char byte);
  // Answers (or not) a cursor position request that starts at
  // pending_[fed]; false when pending_[fed] does not begin one.
  bool TakeCursorRequest(size_t fed);

  CursorReports cursor_reports_;
  std::string late_report_;  // kLate: goes before the next keys typed
  int rows_;
  int columns_;
  int master_ = -1;
  pid_t pid_ = -1;
  std::optional<int> exit_status_;
  bool output_ended_ = false;
  std::string pending_;  // read from the program, not yet fed to the terminal
  std::string output_;   // fed to the terminal
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_TESTS_E2E_PTY_TERMINAL_H_
