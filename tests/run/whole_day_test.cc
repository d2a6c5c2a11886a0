// The shipped sample day converted from end to end, every target file
// compared byte for byte with the files expected of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/file_system.h"
#include "run/run_driver.h"
#include "support/golden_day.h"
#include "support/scratch_folder.h"
#include "support/test_console.h"

namespace torvik2pat {
namespace {

// The day as a tool that writes LF line ends saves it.
std::string WithLfLineEnds(std::string day) {
  for (size_t at = day.find("\r\n"); at != std::string::npos; at = day.find("\r\n", at)) {
    day.erase(at, 1);
  }
  return day;
}

TEST(WholeDayTest, SampleDayGivesTheExpectedTargetFiles) {
  const std::string day = ReadWholeFile(SampleDayPath());
  ASSERT_FALSE(day.empty());
  const std::map<std::string, std::string> golden = GoldenDayFiles();
  std::vector<std::string> expected_names;
  for (const auto& [name, bytes] : golden) expected_names.push_back(name);
  ASSERT_EQ(expected_names.size(), 72u);

  struct {
    const char* label;
    std::string bytes;
  } cases[] = {{"CR LF line ends", day}, {"LF line ends only", WithLfLineEnds(day)}};
  ASSERT_EQ(cases[1].bytes.find('\r'), std::string::npos);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    folder.WriteFile("nif1224.jra", c.bytes);
    TestConsole console;
    FixedClock clock("2024-12-24");
    console.answers = {"1224"};
    PosixFileSystem files;

    EXPECT_EQ(RunDriver(console, files, clock), 0);
    EXPECT_EQ(console.programs_started, std::vector<std::string>{"mkb"});
    EXPECT_EQ(console.CountBeeps(), 0);
    // No warning on the loading screen.
    EXPECT_EQ(console.screen.RowText(19), std::string(80, ' '));

    std::vector<std::string> expected_folder = expected_names;
    expected_folder.push_back("nif1224.jra");
    std::sort(expected_folder.begin(), expected_folder.end());
    EXPECT_EQ(folder.Names(), expected_folder);
    for (const std::string& name : expected_names) {
      const std::string& expected = golden.at(name);
      const std::string written = folder.ReadFile(name);
      ASSERT_EQ(written.size(), expected.size()) << name;
      for (size_t at = 0; at < expected.size(); ++at) {
        ASSERT_EQ(written[at], expected[at]) << name << " differs at byte " << at;
      }
    }
  }
}

}  // namespace
}  // namespace torvik2pat
