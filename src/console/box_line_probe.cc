/*
 * Asks the terminal for its cursor column after drawing one line character, and turns the answer
 * into a yes or no on double width. BoxLinesAreWide writes the request and gathers input until a
 * report parses, time runs out or reading fails. If it gives up, LateProbeAnswer can still pick
 * the report out of bytes fed to it later. Both search with FindCursorReport and apply the same
 * column threshold.
 */
#include "console/box_line_probe.h"

#include <curses.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cwchar>

#include "console/screen_drawing.h"
#include "console/screen_model.h"
#include "console/terminal_description.h"

namespace torvik2pat {
namespace {

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// The column of a report ESC [ row ; column R at the start of `bytes`, with
// its length in *length; 0 when `bytes` does not start with a whole one.
int ReportedColumn(std::string_view bytes, size_t* length) {
  if (!bytes.starts_with("\x1b[")) return 0;
  size_t at = 2;
  int numbers[2] = {0, 0};
  for (int& number : numbers) {
    const size_t digits_from = at;
    // The bound stops a number at five digits, so it cannot overflow: "123456" stops at 12345, and
    // the 6 then fails the test for the separator.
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

}  // namespace

CursorReport FindCursorReport(std::string_view input) {
  // Each ESC is tried in turn, so an arrow key before the report stays in the typed bytes: "a",
  // ESC [ 1 ; 3 R, "b" gives column 3 and "ab".
  for (size_t at = input.find('\x1b'); at != std::string_view::npos;
       at = input.find('\x1b', at + 1)) {
    size_t length = 0;
    if (const int column = ReportedColumn(input.substr(at), &length)) {
      std::string typed(input.substr(0, at));
      typed += input.substr(at + length);
      return {true, column, typed};
    }
  }
  return {false, 0, std::string(input)};
}

std::optional<bool> LateProbeAnswer::Take(char byte) {
  bytes_ += byte;
  // Enough for a whole answer; what came long before it is no part of it.
  if (bytes_.size() > 64) bytes_.erase(0, bytes_.size() - 32);
  const CursorReport report = FindCursorReport(bytes_);
  if (!report.found) return std::nullopt;
  // Emptied so that the same report is not found again with the next byte.
  bytes_.clear();
  return ProbeCharacterIsWide(report.column);
}

bool BoxLinesAreWide(std::string* typed, bool* unanswered) {
  *unanswered = false;
  if (!HasCapability("u7")) return false;
  const wchar_t probe = LineGlyph(kLeft | kRight);
  if (probe == L'-') return false;  // the locale draws them in ASCII anyway
  char encoded[MB_LEN_MAX];
  std::mbstate_t state{};
  const size_t n = std::wcrtomb(encoded, probe, &state);
  if (n == static_cast<size_t>(-1)) return false;
  doupdate();  // curses' own start-up output first
  WriteAll(STDOUT_FILENO, "\x1b[H" + std::string(encoded, n) + "\x1b[6n");
  // Declared after the write, so every return below erases the probe while the early returns above
  // leave the screen alone. Curses does not know of bytes written past it, hence the full redraw.
  struct Erase {
    ~Erase() {
      WriteAll(STDOUT_FILENO, "\x1b[H\x1b[K");
      clearok(curscr, TRUE);
    }
  } erase_probe;

  // One fixed deadline for the whole loop: keys typed meanwhile do not prolong the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kProbeWaitMs);
  std::string input;
  for (;;) {
    if (CursorReport report = FindCursorReport(input); report.found) {
      *typed = std::move(report.typed);
      return ProbeCharacterIsWide(report.column);
    }
    // Rounded up, so 0.4 ms left still polls for 1 ms instead of counting as expired.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd readable{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (readable.revents & POLLIN) == 0) break;
    char buffer[256];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) break;
    input.append(buffer, static_cast<size_t>(got));
  }
  *typed = input;
  *unanswered = true;
  return false;
}

}  // namespace torvik2pat
