// The box-line width probe: whether the terminal draws the box-drawing
// characters (East-Asian ambiguous width) two columns wide. One is written
// at the top left and the terminal is asked where its cursor went
// (ESC [ 6 n); its answer ESC [ row ; column R comes in among the keys the
// user types meanwhile.
#ifndef TORVIK2PAT_CONSOLE_BOX_LINE_PROBE_H_
#define TORVIK2PAT_CONSOLE_BOX_LINE_PROBE_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace torvik2pat {

// How long the terminal has to answer before the title screen is drawn; no
// answer by then counts as one column.
inline constexpr int kProbeWaitMs = 40;

// The first whole cursor position report in the bytes read from the
// terminal, and the bytes without it.
struct CursorReport {
  bool found = false;
  // 1-based, as the terminal counts.
  int column = 0;
  // The other bytes, in order: keys typed before and after the report.
  std::string typed;
};
// No terminal access: the bytes are the caller's. A report cut short, or
// with a row or column of no digits, is none (its bytes stay in `typed`).
CursorReport FindCursorReport(std::string_view input);

// Whether the probe's character took two columns, as the report's column
// tells it (the character was written at column 1).
inline bool ProbeCharacterIsWide(int reported_column) { return reported_column >= 3; }

// The probe's answer when it comes late, among the keys (a slow remote
// terminal): fed the bytes from the terminal one by one, it tells when the
// answer is whole whether the character was wide.
class LateProbeAnswer {
 public:
  // Nothing until the answer's last byte has come.
  std::optional<bool> Take(char byte);

 private:
  std::string bytes_;
};

// Runs the probe on the terminal of stdin and stdout (curses mode, curses'
// own output written first), waiting at most kProbeWaitMs for the answer.
// What the user typed meanwhile is kept, in order, in *typed. The character
// is erased again and curses told to draw the whole screen anew. False
// without asking when the terminal description has no cursor position
// request or the locale draws lines in ASCII anyway. *unanswered tells
// whether the terminal was asked and did not answer in time: its answer may
// still come among the keys (where the key decoder takes it for no key).
bool BoxLinesAreWide(std::string* typed, bool* unanswered);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CONSOLE_BOX_LINE_PROBE_H_
