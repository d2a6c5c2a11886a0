// The console of the run: text screen, graphics plane, keyboard, buzzer and
// program start. Abstract so that the terminal and a test console
// are interchangeable.
#ifndef TORVIK2PAT_CONSOLE_CONSOLE_H_
#define TORVIK2PAT_CONSOLE_CONSOLE_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace torvik2pat {

// Colour codes 0-31: code % 8 is the colour, +8 reverse video, +16 blinking.
inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kCyan = 3;
inline constexpr int kRed = 4;
inline constexpr int kMagenta = 5;
inline constexpr int kYellow = 6;
inline constexpr int kWhite = 7;
inline constexpr int kReverse = 8;
inline constexpr int kBlinking = 16;

class Console {
 public:
  virtual ~Console() = default;

  // Blanks the text screen and the graphics plane; cursor to row 1, column 1.
  virtual void ClearScreen() = 0;
  // Colour code for the text written afterwards.
  virtual void SetColor(int code) = 0;
  // Cursor to a cell; rows 1-25, columns 1-80.
  virtual void MoveCursor(int row, int column) = 0;
  // Writes the Shift-JIS bytes at the cursor, one column a byte, in the
  // current colour; with line_end the cursor then goes to column 1 of the
  // next row.
  virtual void PrintText(std::string_view text, bool line_end) = 0;
  // A line between two points of the 640 x 400 graphics plane, or with box
  // the outline of the rectangle with those corners. Colour 0 erases.
  virtual void DrawLine(int x1, int y1, int x2, int y2, int color, bool box) = 0;
  // Writes the prompt at the cursor, echoes what is typed up to Enter, moves
  // the cursor to the next row and returns the typed bytes: at most
  // max_bytes of them (a two-byte character that would not fit whole is
  // refused too).
  virtual std::string PromptLine(std::string_view prompt, size_t max_bytes) = 0;
  // The next key as one byte (the first byte of its Shift-JIS form), not
  // echoed; a key already waiting is taken at once.
  virtual std::string ReadKey() = 0;
  // Waits at most `milliseconds` for a key and takes it, so that it goes to
  // nobody else; true when a key came. A key already waiting is taken at
  // once.
  virtual bool WaitForKey(int milliseconds) = 0;
  // The buzzer's short standard beep, after any tone still sounding.
  virtual void Beep() = 0;
  // A tone of `frequency` Hz for `ticks` clock ticks of 1/18.2 second,
  // queued after the tones before it; returns at once.
  virtual void PlayTone(double frequency, double ticks) = 0;
  // Brings the screen up to date and waits until `fd` (the source) has
  // bytes to read, its end or an error, so that each step is seen while a
  // source still being written (a FIFO) keeps the program waiting; a window
  // size change meanwhile is drawn at once. Returns at once when the bytes
  // are there (a file).
  virtual void WaitForInput(int fd) = 0;
  // Brings the screen up to date now, a window size change included: before
  // a step that may keep the program waiting with nothing to wait on (the
  // open of a FIFO that no program writes yet).
  virtual void ShowScreen() = 0;
  // Runs `step`, one that may keep the program waiting with nothing to wait
  // on (the open of a FIFO that no program writes yet), with the screen up
  // to date before it and a window size change meanwhile drawn at once.
  // Returns what `step` returns.
  virtual int WhileShowing(const std::function<int()>& step) {
    ShowScreen();
    return step();
  }
  // Starts the program of that name from the current folder in place of this
  // one, without arguments. The terminal console does not come back when it
  // succeeds. Raises RunError 53 when the program is not found, 75 when it
  // cannot be started.
  virtual void RunProgram(std::string_view name) = 0;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CONSOLE_CONSOLE_H_
