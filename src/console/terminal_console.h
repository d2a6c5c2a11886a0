// The console on a real terminal (ncursesw): the 80 x 25 screen model drawn
// in the terminal's colours, keys read from it, sound through a tone player,
// and the hand-over to the next program.
#ifndef TORVIK2PAT_CONSOLE_TERMINAL_CONSOLE_H_
#define TORVIK2PAT_CONSOLE_TERMINAL_CONSOLE_H_

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/box_line_probe.h"
#include "console/console.h"
#include "console/key_decoder.h"
#include "console/piece_output.h"
#include "console/screen_drawing.h"
#include "console/screen_model.h"
#include "console/screen_placement.h"
#include "console/tones.h"

namespace torvik2pat {

class FileSystem;

// Why the terminal cannot be used.
enum class TerminalStartError {
  kInUse,             // another console has it
  kTermNotSet,        // TERM is not set or empty
  kUnknownType,       // the terminal type of TERM is unknown
  kNoCursorMovement,  // the terminal type of TERM cannot move the cursor
};

class TerminalConsole : public Console {
 public:
  // Takes over the terminal of stdin and stdout in the current locale (see
  // SetUpLocale): curses mode, keys read as bytes and decoded in the
  // locale's encoding, colours unless NO_COLOR is set to
  // something or the terminal has none. Asks the terminal (ESC [ 6 n, up to
  // 40 ms: box_line_probe.h) whether it draws the box-drawing characters
  // two columns wide, and then draws lines in ASCII (also once an answer
  // that comes later, among the keys, says so); keys typed meanwhile are
  // kept. Gives nothing, with the reason in *error, when the terminal
  // cannot be used (unknown type, no cursor addressing). Only one console can exist at a
  // time. From then on the terminal is restored on every way out: the
  // console's destruction, the hand-over, Ctrl-C or SIGINT (exit status
  // 130), and every stop signal (base/stop_signals.h: 128 + the signal, or
  // re-raised after the restore for those that dump core), except those
  // ignored when the program started. A stop restores it after the stop
  // steps added before the console started (the removal of the target
  // files not yet committed), and never waits long on a terminal that takes
  // no output. While no key is read, the terminal turns Ctrl-C (and no
  // other key) into SIGINT; while keys are read it is a key like the others.
  static std::unique_ptr<TerminalConsole> Start(FileSystem& files,
                                                std::unique_ptr<TonePlayer> tones,
                                                TerminalStartError* error);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  // Each operation updates the screen model; the terminal is brought up to
  // date with the rows that changed when it must be: before a key is waited
  // for, before the hand-over, and before text not yet drawn would be
  // overwritten or followed by text further up the screen, so that every
  // text written (a race banner, a file name) is seen, in the order written.
  // A window size change is drawn at the next of these moments. A terminal
  // larger than 80 x 25 shows the screen centred; a smaller one the rows
  // that fit around the row written last, and a notice on its last row.
  void ClearScreen() override;
  void SetColor(int code) override;
  void MoveCursor(int row, int column) override;
  void PrintText(std::string_view text, bool line_end) override;
  void DrawLine(int x1, int y1, int x2, int y2, int color, bool box) override;
  // Echoes the typed keys as their Shift-JIS bytes in the current colour;
  // Backspace takes back the last character (both bytes of a two-byte one);
  // Enter ends. Keys that have no Shift-JIS form, control keys, function
  // keys and whatever else arrives as an escape sequence are ignored, and a
  // character that would take the answer past max_bytes is refused. Ctrl-C
  // ends the program (status 130).
  std::string PromptLine(std::string_view prompt, size_t max_bytes) override;
  // The first byte of the key's Shift-JIS form (a full-width "０" gives
  // 0x82); Enter gives 0x0D, Backspace 0x08, the arrow keys 0x1C-0x1F, other
  // function keys and keys without a Shift-JIS form 0x00, Esc 0x1B, another
  // control key its own byte. Answers of the terminal and paste markers are
  // no keys. Ctrl-C ends the program (status 130). Keys typed earlier are
  // taken in order; nothing is thrown away.
  std::string ReadKey() override;
  // Takes the next key (an answer of the terminal is no key); Ctrl-C ends
  // the program (status 130).
  bool WaitForKey(int milliseconds) override;
  // Through the tone player; the terminal bell when it has no sound output.
  void Beep() override;
  void PlayTone(double frequency, double ticks) override;
  // Polls `fd`; only when its bytes are not there yet is the screen shown,
  // and the wait (ppoll) lets a window size change through to be drawn.
  void WaitForInput(int fd) override;
  void ShowScreen() override;
  int WhileShowing(const std::function<int()>& step) override;
  // Looks for `name` in the current folder only, in any ASCII letter case,
  // and replaces this process with it (no arguments) after restoring the
  // terminal. Raises RunError 64 for a name that is not a plain file name, 53
  // when no such file exists (the screen stays as it is), and 75 when it
  // exists but cannot be started (the screen is drawn again first).
  void RunProgram(std::string_view name) override;

  const ScreenModel& screen() const { return screen_; }

 private:
  TerminalConsole(FileSystem& files, std::unique_ptr<TonePlayer> tones, bool use_color,
                  bool ascii_lines, std::unique_ptr<KeyDecoder> keys);

  // The next key from the terminal; handles resizes on the way. Bytes that
  // may begin a longer sequence wait a moment for the rest. Nothing when
  // `until` passes first.
  std::optional<DecodedKey> NextKey(std::optional<std::chrono::steady_clock::time_point> until);
  // The key the user pressed, as ReadKey gives it.
  std::string ReadKeyByte();
  // Draws the rows that changed since the screen was last drawn and shows
  // them on the terminal; everything again after a window size change or
  // when the rows in view change.
  void Show();
  // Show without curses, in one write with the bytes of the Shows of the
  // next moment (see kOutputBatch), when curses need not take part: no
  // full redraw, no cursor to place, every piece's text encodable. False
  // when curses must draw.
  bool ShowDirectly();
  // Writes the bytes that ShowDirectly left waiting, ended with the
  // attributes and colours off.
  void FlushOutput();
  // The same, and when curses did not draw last, the screen drawn anew by
  // curses, so that it knows where the cursor is before it leaves the
  // terminal (endwin moves the cursor from where it believes it to be).
  void ShowForCurses();
  // Draws every row again, on a terminal cleared first (after a resize, or
  // when the terminal showed something else).
  void ShowAll();
  // One row of the model into curses' picture of the screen, where the
  // placement puts it.
  void PutRow(int row);
  // The notice of a terminal too small for the screen, on its last row.
  void PutSizeNotice();
  // The cursor shows only while a line is typed; while it is hidden curses
  // may leave it wherever drawing ends.
  void SetCursorVisible(bool visible);
  // The screen's text as plain lines at the terminal's cursor, for the
  // normal screen that curses returns to: the last thing the program showed
  // (the loading message) stays in view while the next program starts.
  void PrintPlainScreen();
  void PlaceCursor();

  FileSystem& files_;
  std::unique_ptr<TonePlayer> tones_;
  std::unique_ptr<KeyDecoder> keys_;
  ScreenModel screen_;
  bool use_color_;
  // Lines and placeholders in ASCII: the terminal draws box-drawing
  // characters two columns wide.
  bool ascii_lines_;
  // The box-line probe's answer while it may still come among the keys.
  std::optional<LateProbeAnswer> late_probe_;
  bool cursor_visible_ = false;
  // The next Show draws every row, on a terminal cleared first.
  bool redraw_all_ = false;
  // Where the screen was last put on the terminal.
  ScreenPlacement placement_;
  // The pieces of each row as last put into curses (none after curses'
  // picture of the screen was blanked).
  std::array<std::vector<DrawnPiece>, ScreenModel::kRows> put_;
  // The pieces of each row that ShowDirectly draws anew, and their place.
  std::array<std::vector<DrawnPiece>, ScreenModel::kRows> drawn_;
  std::array<RowUpdate, ScreenModel::kRows> updates_;
  std::vector<const DrawnPiece*> to_put_;
  // Drawing without curses: none when the terminal description lacks what
  // it needs. Once it has drawn, curses' picture of the screen is stale
  // until curses draws everything anew.
  std::unique_ptr<PieceOutput> direct_;
  bool curses_stale_ = false;
  std::string pending_output_;
  std::chrono::steady_clock::time_point last_write_;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CONSOLE_TERMINAL_CONSOLE_H_
