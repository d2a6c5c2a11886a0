// A terminal run that is to end on its error screen: the answer typed at
// the prompt, the error screen waited for, and 0 pressed to end the run.
#ifndef TORVIK2PAT_TESTS_SUPPORT_ERROR_SCREEN_RUN_H_
#define TORVIK2PAT_TESTS_SUPPORT_ERROR_SCREEN_RUN_H_

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "e2e/pty_terminal.h"
#include "support/terminal_screen_texts.h"

namespace torvik2pat {

// Types `answer` and Enter at the prompt, waits until row 10 shows
// "Error No: " + `error_number`, presses 0 and gives the exit status of the
// run; nothing, with the screen in a failure of the test, when the prompt or
// the error screen does not come.
inline std::optional<int> AnswerUntilErrorAndEnd(PtyTerminal& t, std::string_view answer,
                                                 int error_number) {
  if (!t.WaitForTextAt(10, 25, kPrompt)) {
    ADD_FAILURE() << "no prompt:\n" << t.ScreenText();
    return std::nullopt;
  }
  t.Type(std::string(answer) + "\r");
  if (!t.WaitForText(10, "Error No: " + std::to_string(error_number) + " ")) {
    ADD_FAILURE() << "no error " << error_number << ":\n" << t.ScreenText();
    return std::nullopt;
  }
  t.Type("0");
  return t.WaitForExit();
}

}  // namespace torvik2pat

#endif  // TORVIK2PAT_TESTS_SUPPORT_ERROR_SCREEN_RUN_H_
