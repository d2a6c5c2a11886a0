// A console for tests: keeps the screen model, records tones, beeps and the
// programs started, and answers from a script.
#ifndef TORVIK2PAT_TESTS_SUPPORT_TEST_CONSOLE_H_
#define TORVIK2PAT_TESTS_SUPPORT_TEST_CONSOLE_H_

#include <deque>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/screen_model.h"

namespace torvik2pat {

// Thrown when the run asks for an answer or a key the script does not have;
// ends a run under test that would otherwise wait for ever.
class ScriptEnded : public std::runtime_error {
 public:
  ScriptEnded() : std::runtime_error("the test script has no more input") {}
};

struct Sound {
  enum Kind { kTone, kBeep } kind;
  double frequency = 0;
  double ticks = 0;
  bool operator==(const Sound&) const = default;
};

class TestConsole : public Console {
 public:
  void ClearScreen() override { screen.ClearScreen(); }
  void SetColor(int code) override { screen.SetColor(code); }
  void MoveCursor(int row, int column) override { screen.MoveCursor(row, column); }
  void PrintText(std::string_view text, bool line_end) override {
    screen.PrintText(text, line_end);
  }
  void DrawLine(int x1, int y1, int x2, int y2, int color, bool box) override {
    screen.DrawLine(x1, y1, x2, y2, color, box);
  }
  // Echoes the next scripted answer after the prompt, as it stands in the
  // script, and records the limit asked for.
  std::string PromptLine(std::string_view prompt, size_t max_bytes) override;
  std::string ReadKey() override;
  // Records the wait; takes the next scripted key when there is one (true),
  // or lets the time pass (false).
  bool WaitForKey(int milliseconds) override;
  // The first beep of a series keeps the screen as it was before the error
  // screen covered it.
  void Beep() override {
    if (sounds.empty() || sounds.back().kind != Sound::kBeep) screens_at_error.push_back(screen);
    sounds.push_back({Sound::kBeep});
  }
  void PlayTone(double frequency, double ticks) override {
    sounds.push_back({Sound::kTone, frequency, ticks});
  }
  // The test's sources are files in memory: nothing to wait for.
  void WaitForInput(int) override {}
  void ShowScreen() override {}
  // Records the name; raises RunError 53 unless it is in `programs`, 75
  // (permission denied) when it is in `not_executable` too.
  void RunProgram(std::string_view name) override;

  int CountBeeps() const;
  std::vector<Sound> Tones() const;

  ScreenModel screen;
  std::deque<std::string> answers;
  std::deque<std::string> keys;
  std::set<std::string> programs = {"mkb"};
  std::set<std::string> not_executable;
  std::vector<Sound> sounds;
  std::vector<std::string> programs_started;
  std::vector<ScreenModel> screens_at_error;
  int prompts_answered = 0;
  std::vector<size_t> prompt_limits;
  std::vector<int> key_waits;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_TESTS_SUPPORT_TEST_CONSOLE_H_
