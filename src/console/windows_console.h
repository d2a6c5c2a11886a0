// The console of the terminal run on Windows: the screen model drawn through
// the Win32 console (in the console's own window, Windows Terminal's or
// wine's), keys read as console input records and turned into Shift-JIS.
#ifndef TORVIK2PAT_CONSOLE_WINDOWS_CONSOLE_H_
#define TORVIK2PAT_CONSOLE_WINDOWS_CONSOLE_H_

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/screen_model.h"
#include "console/screen_placement.h"
#include "console/tones.h"

namespace torvik2pat {

class FileSystem;

class WindowsConsole : public Console {
 public:
  // Takes the console of stdin and stdout: nothing when either is no
  // console. The rows above the cursor of a buffer taller than its window
  // are kept: the screen goes from the cursor's row down. The console is restored (its modes,
  // colours and cursor) when the object goes, and on every stop (a stop step). Tones and beeps go
  // to `tones`.
  static std::unique_ptr<WindowsConsole> Start(FileSystem& files,
                                               std::unique_ptr<TonePlayer> tones);
  ~WindowsConsole() override;
  WindowsConsole(const WindowsConsole&) = delete;
  WindowsConsole& operator=(const WindowsConsole&) = delete;

  // The screen model is drawn in the console's visible window: centred in
  // one larger than 80 x 25; in a smaller one the rows that fit around the
  // row written last, above a notice on the window's last row. The rows
  // that changed are drawn when a key is waited for, before the hand-over
  // and before a clear; while a day is read, and before text not yet drawn
  // would be overwritten, at most every 40 ms; everything again,
  // on a cleared console, when the window's size or place changes, which
  // is drawn at once, also while a key is waited for.
  void ClearScreen() override;
  void SetColor(int code) override;
  void MoveCursor(int row, int column) override;
  void PrintText(std::string_view text, bool line_end) override;
  void DrawLine(int x1, int y1, int x2, int y2, int color, bool box) override;
  // As on a terminal: echoes the typed keys, Backspace takes back the last
  // character, Enter ends; Ctrl-C ends the program (status 130).
  std::string PromptLine(std::string_view prompt, size_t max_bytes) override;
  std::string ReadKey() override;
  bool WaitForKey(int milliseconds) override;
  // Queued on the tone player; the console's bell where it has no sound.
  void Beep() override;
  void PlayTone(double frequency, double ticks) override;
  // Brings the screen up to date, the window's size included, and returns:
  // the run's sources are files, whose bytes are always there. Nor does
  // the open of a file wait on Windows, so the step of WhileShowing runs
  // after the screen is brought up to date (Console's own).
  void WaitForInput(int fd) override;
  void ShowScreen() override;
  // Starts the first of NAME.exe, .com, .cmd and .bat of the current folder
  // (in any letter case) that Windows can start (a program for DOS, or a
  // bare NAME, is passed over: error 75 naming it when nothing else is
  // there), the console restored first; Ctrl-C and Ctrl-Break are its own
  // from then on. Waits for it and ends the program with its status.
  void RunProgram(std::string_view name) override;

 private:
  WindowsConsole(FileSystem& files, std::unique_ptr<TonePlayer> tones);
  // The console's visible window: its size and where it is in the buffer.
  struct Window {
    int top = 0;
    int left = 0;
    int lines = ScreenModel::kRows;
    int columns = ScreenModel::kColumns;
    bool operator==(const Window&) const = default;
  };

  // The next key's Shift-JIS bytes ("\r" Enter, "\b" Backspace, "\x1B" Esc,
  // 0x1C-0x1F the arrows, "\0" any other key without a form); nothing when
  // `milliseconds` (-1: no end) pass first. A change of the window's size
  // or place meanwhile is drawn at once.
  std::optional<std::string> NextKey(int milliseconds);
  // Draws the rows that changed, where the window as it is now places the
  // screen; after a change of the window, or of the rows in view, the
  // console is cleared and everything drawn again.
  void Show();
  // Show, unless it was less than a frame ago: the steps of a conversion
  // come faster than a console under wine draws them, and faster than
  // anyone could read them.
  void ShowInTime();
  // The window as the console has it now; nothing when it cannot tell.
  static std::optional<Window> ReadWindow();
  // Show, when the window is not the one last drawn in.
  void ShowIfWindowChanged();
  // The notice of a window too small for the screen, on its last row.
  void ShowSizeNotice();

  FileSystem& files_;
  std::unique_ptr<TonePlayer> tones_;
  ScreenModel screen_;
  bool use_color_ = true;
  // The next Show clears the console first (the screen was cleared).
  bool clear_ = true;
  // The window last drawn in, and where the screen was put in it.
  Window window_;
  ScreenPlacement placement_;
  // When ShowInTime last drew.
  static constexpr std::chrono::milliseconds kFrameTime{40};
  std::chrono::steady_clock::time_point shown_;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CONSOLE_WINDOWS_CONSOLE_H_
