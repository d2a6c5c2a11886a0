// Checks of what the terminal run's screens show that more than one suite
// of the real program makes (Linux's and Windows' under wine).
#ifndef TORVIK2PAT_TESTS_E2E_TITLE_SCREEN_CHECKS_H_
#define TORVIK2PAT_TESTS_E2E_TITLE_SCREEN_CHECKS_H_

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "e2e/pty_terminal.h"
#include "support/terminal_screen_texts.h"

namespace torvik2pat {

// yymmdd of the local date, as a target file written today starts.
inline std::string TodayInHeader() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%y%m%d", &local);
  return text;
}

// The title box of an 80 x 25 terminal: the subtitle in its top edge (row
// 6), the title in its bottom edge (row 14), its sides on columns 19 and 59.
inline void ExpectTitleBox(const PtyTerminal& t) {
  std::string dashes;
  for (int i = 0; i < 10; ++i) dashes += "─";
  EXPECT_EQ(t.Text(6, 19, 41), "┌" + dashes + " " + kSubtitle + " " + dashes + "┐")
      << t.ScreenText();
  EXPECT_EQ(t.Text(14, 32, 16), std::string("─ ") + kTitle + " ─");
  EXPECT_EQ(t.Text(14, 19, 1), "└");
  EXPECT_EQ(t.Text(14, 59, 1), "┘");
  for (int row = 7; row <= 13; ++row) {
    EXPECT_EQ(t.Text(row, 19, 1), "│") << row;
    EXPECT_EQ(t.Text(row, 59, 1), "│") << row;
  }
}

}  // namespace torvik2pat

#endif  // TORVIK2PAT_TESTS_E2E_TITLE_SCREEN_CHECKS_H_
