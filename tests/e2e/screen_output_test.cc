// What reaches the terminal while the sample day is converted: the screen is
// drawn only when it must be, yet every race banner and every target file
// name is seen, in the order the run writes them, although the next race
// writes over them at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/pty_terminal.h"
#include "support/scratch_folder.h"
#include "support/terminal_screen_texts.h"

namespace torvik2pat {
namespace {

const std::filesystem::path kSourceDir = TORVIK2PAT_SOURCE_DIR;

struct Meeting {
  const char* meeting;
  const char* course;
  const char* course_code;
  const char* day;
};

// The sample day's races 1-12 of each meeting, in the order of the file.
constexpr Meeting kMeetings[] = {
    {"5", "中山", "06", "8"},
    {"5", "阪神", "09", "8"},
    {"4", "中京", "07", "6"},
};

std::string TwoDigits(int number) { return (number < 10 ? "0" : "") + std::to_string(number); }

TEST(ScreenOutputTest, EveryBannerAndFileNameReachesTheTerminalInOrder) {
  ScratchFolder folder;
  folder.WriteFile("nif1224.jra", ReadWholeFile(kSourceDir / "examples" / "nif1224.jra"));
  folder.WriteFile("mkb", "#!/bin/sh\necho \"MKB END\"\n");
  std::filesystem::permissions(folder.path() / "mkb", std::filesystem::perms(0755));

  PtyTerminal t(folder.path());
  ASSERT_TRUE(t.WaitForTextAt(10, 25, kPrompt)) << t.ScreenText();
  t.Type("1224\r");
  // Each wait goes on from the moment the one before it was satisfied.
  for (const Meeting& m : kMeetings) {
    for (int race = 1; race <= 12; ++race) {
      const std::string number = (race < 10 ? " " : "") + std::to_string(race);
      const std::string banner =
          std::string("「第") + m.meeting + "回" + m.course + m.day + "日目 " + number + " R」";
      const std::string id = std::string(m.course_code) + m.day + TwoDigits(race);
      ASSERT_TRUE(t.WaitForTextAt(10, 29, banner)) << banner << "\n" << t.ScreenText();
      ASSERT_TRUE(t.WaitForTextAt(12, 34, "zo-" + id + ".jra")) << id << "\n" << t.ScreenText();
      ASSERT_TRUE(t.WaitForTextAt(12, 34, "uo-" + id + ".jra")) << id << "\n" << t.ScreenText();
    }
  }
  ASSERT_TRUE(t.WaitForScreenText("MKB END")) << t.ScreenText();
  EXPECT_EQ(t.WaitForExit(), 0);
}

}  // namespace
}  // namespace torvik2pat
