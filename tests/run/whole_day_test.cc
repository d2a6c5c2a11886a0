// The shipped sample day converted from end to end, every target file
// compared byte for byte with the files expected of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "run/file_system.h"
#include "run/run.h"
#include "run/run_driver.h"
#include "support/scratch_folder.h"
#include "support/test_console.h"

namespace torvik2pat {
namespace {

const std::filesystem::path kSourceDir = TORVIK2PAT_SOURCE_DIR;

TEST(WholeDayTest, SampleDayGivesTheExpectedTargetFiles) {
  const std::string day = ReadWholeFile(kSourceDir / "examples" / "nif1224.jra");
  ASSERT_FALSE(day.empty());
  std::vector<std::string> expected_names;
  for (const auto& entry :
       std::filesystem::directory_iterator(kSourceDir / "tests" / "golden" / "sample_day")) {
    expected_names.push_back(entry.path().filename().string());
  }
  std::sort(expected_names.begin(), expected_names.end());
  ASSERT_EQ(expected_names.size(), 72u);

  ScratchFolder folder;
  folder.WriteFile("nif1224.jra", day);
  TestConsole console;
  console.today = "2024-12-24";
  console.answers = {"1224"};
  console.programs = {"mkb"};
  PosixFileSystem files;
  torvik2pat::Run run(console, files);

  EXPECT_EQ(RunDriver(run), 0);
  EXPECT_EQ(console.programs_started, std::vector<std::string>{"mkb"});
  EXPECT_EQ(console.CountBeeps(), 0);

  std::vector<std::string> names = folder.Names();
  std::vector<std::string> expected_folder = expected_names;
  expected_folder.push_back("nif1224.jra");
  std::sort(expected_folder.begin(), expected_folder.end());
  EXPECT_EQ(names, expected_folder);
  for (const std::string& name : expected_names) {
    std::string expected = ReadWholeFile(kSourceDir / "tests" / "golden" / "sample_day" / name);
    std::string written = folder.ReadFile(name);
    ASSERT_EQ(written.size(), expected.size()) << name;
    for (size_t at = 0; at < expected.size(); ++at) {
      ASSERT_EQ(written[at], expected[at]) << name << " differs at byte " << at;
    }
  }
}

}  // namespace
}  // namespace torvik2pat
