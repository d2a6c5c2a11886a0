// The real program converts the shipped sample day in a pseudo-terminal: the
// names of the target files pass on row 12, and the files are those expected
// of the day, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/pty_terminal.h"
#include "e2e/title_screen_checks.h"
#include "support/error_screen_run.h"
#include "support/golden_day.h"
#include "support/scratch_folder.h"
#include "support/terminal_screen_texts.h"

namespace torvik2pat {
namespace {

TEST(FilesRunTest, SampleDayInATerminal) {
  ScratchFolder folder;
  folder.WriteFile("nif1224.jra", ReadWholeFile(SampleDayPath()));
  folder.WriteFile("mkb", "#!/bin/sh\necho \"MKB END\"\n");
  std::filesystem::permissions(folder.path() / "mkb", std::filesystem::perms(0755));

  const std::string day_before = TodayInHeader();
  PtyTerminal t(folder.path());
  ASSERT_TRUE(t.WaitForTextAt(10, 25, kPrompt)) << t.ScreenText();
  t.Type("1224\r");

  // The first races' names, in the order they are written.
  for (const char* race : {"06801", "06802", "06803"}) {
    ASSERT_TRUE(t.WaitForTextAt(12, 34, std::string("zo-") + race + ".jra")) << t.ScreenText();
    ASSERT_TRUE(t.WaitForTextAt(12, 34, std::string("uo-") + race + ".jra")) << t.ScreenText();
    // While a race is written "TORVIK" is white and "PAT" magenta.
    EXPECT_EQ(t.CellAt(14, 34).foreground, kTermWhite);
    EXPECT_EQ(t.CellAt(14, 43).foreground, kTermMagenta);
  }
  ASSERT_TRUE(t.WaitForTextAt(12, 34, "uo-07612.jra")) << t.ScreenText();  // the day's last file
  ASSERT_TRUE(t.WaitForScreenText("MKB END")) << t.ScreenText();
  EXPECT_EQ(t.WaitForExit(), 0);
  const std::string day_after = TodayInHeader();

  const std::map<std::string, std::string> golden_files = GoldenDayFiles();
  std::vector<std::string> expected = {"mkb", "nif1224.jra"};
  for (const auto& [name, bytes] : golden_files) expected.push_back(name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(folder.Names(), expected);
  for (const auto& [name, golden] : golden_files) {
    std::string written = folder.ReadFile(name);
    ASSERT_EQ(written.size(), golden.size()) << name;
    // The header starts with the day of the run; the expected files were made
    // for 24 December 2024.
    if (day_before == day_after) {
      EXPECT_EQ(written.substr(0, 6), day_before) << name;
    }
    EXPECT_TRUE(written.compare(6, std::string::npos, golden, 6) == 0) << name;
  }
}

// Past the file size limit a write fails: the program says error 61 (disk
// full) instead of being killed, and leaves no part of the file behind.
TEST(FilesRunTest, FileSizeLimitIsDiskFull) {
  ScratchFolder folder;
  folder.WriteFile("nif1224.jra", ReadWholeFile(SampleDayPath()));
  folder.WriteFile("uo-06801.jra", "older file");
  PtyOptions options;
  options.file_size_limit = 1000;  // a "zo-" file fits, a "uo-" file does not
  PtyTerminal t(folder.path(), options);
  EXPECT_EQ(AnswerUntilErrorAndEnd(t, "1224", 61), 0);

  EXPECT_EQ(folder.Names(),
            (std::vector<std::string>{"nif1224.jra", "uo-06801.jra", "zo-06801.jra"}));
  EXPECT_EQ(folder.ReadFile("uo-06801.jra"), "older file");
  EXPECT_EQ(folder.ReadFile("zo-06801.jra").size(), 711u);
}

}  // namespace
}  // namespace torvik2pat
