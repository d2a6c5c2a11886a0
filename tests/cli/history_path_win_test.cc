// Where an odds history may not be, on Windows, in folders with Japanese
// names: the file-system library is given the names as Windows takes them.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/system.h"
#include "cli/history_path.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

namespace fs = std::filesystem;

TEST(HistoryPathWinTest, RefusesTheSourceAndItsHistoryByWhatTheyAreInAnyScript) {
  ScratchFolder scratch;                    // the current folder
  fs::create_directories(L"\u7af6\u99ac");  // 競馬
  const std::string folder = "\xE7\xAB\xB6\xE9\xA6\xAC";
  const std::string source = folder + "/nif1224.jra";
  std::ofstream(L"\u7af6\u99ac\\nif1224.jra") << "odds";
  ASSERT_TRUE(::CreateHardLinkW(L"\u7af6\u99ac\\\u5225\u540d.jra",  // 競馬\別名.jra
                                L"\u7af6\u99ac\\nif1224.jra", nullptr));
  const std::string hard_link = folder + "/\xE5\x88\xA5\xE5\x90\x8D.jra";
  const struct {
    std::string history;
    bool refused;
  } cases[] = {
      {hard_link, true},
      {"./" + folder + "/../" + folder + "/nif1224.jra", true},
      {folder + "/day.sqlite", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RefusedHistoryPath(c.history, {{source}, false, {}}, ".").has_value(), c.refused)
        << c.history;
  }
  // Two spellings of one file are one file.
  EXPECT_TRUE(fs::equivalent(FileSystemPathOf(hard_link), FileSystemPathOf(source)));
  EXPECT_EQ(NameOfFileSystemPath(FileSystemPathOf(hard_link)), hard_link);
}

}  // namespace
}  // namespace torvik2pat
