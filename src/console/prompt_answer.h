// The answer being typed at a prompt, as both consoles edit it: Shift-JIS
// bytes echoed from the cell where the prompt left the cursor, at most a
// given number of them, Backspace taking back the last whole character.
#ifndef TORVIK2PAT_CONSOLE_PROMPT_ANSWER_H_
#define TORVIK2PAT_CONSOLE_PROMPT_ANSWER_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/screen_model.h"

namespace torvik2pat {

class PromptAnswer {
 public:
  // The answer begins at the screen's cursor and takes at most `max_bytes`.
  PromptAnswer(const ScreenModel& screen, size_t max_bytes);

  // Adds one whole character and echoes it through `console`, unless it
  // would pass the most bytes the answer takes.
  void Add(std::string_view sjis, Console& console);
  // Takes back the last character, if any, and blanks its cells: the
  // cursor of `screen` goes to where it began, the blanks are printed
  // through `console`, and the cursor stays where the character began.
  void TakeBack(ScreenModel& screen, Console& console);

  const std::string& text() const { return text_; }

 private:
  int start_;  // cells from the screen's top left
  size_t max_bytes_;
  std::string text_;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CONSOLE_PROMPT_ANSWER_H_
