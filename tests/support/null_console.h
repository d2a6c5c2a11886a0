// A console that shows nothing and answers "0" and an empty date; for
// benchmarks and fuzzing, where only the data of the run matters.
#ifndef TORVIK2PAT_TESTS_SUPPORT_NULL_CONSOLE_H_
#define TORVIK2PAT_TESTS_SUPPORT_NULL_CONSOLE_H_

#include <string>
#include <string_view>

#include "console/console.h"

namespace torvik2pat {

class NullConsole : public Console {
 public:
  void ClearScreen() override {}
  void SetColor(int) override {}
  void MoveCursor(int, int) override {}
  void PrintText(std::string_view, bool) override {}
  void DrawLine(int, int, int, int, int, bool) override {}
  std::string PromptLine(std::string_view, size_t) override { return {}; }
  std::string ReadKey() override { return "0"; }
  bool WaitForKey(int) override { return false; }
  void Beep() override {}
  void PlayTone(double, double) override {}
  void WaitForInput(int) override {}
  void ShowScreen() override {}
  void RunProgram(std::string_view) override {}
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_TESTS_SUPPORT_NULL_CONSOLE_H_
