#include "target/quinella_file.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "run/file_system.h"
#include "run/run.h"
#include "run/run_error.h"
#include "base/texts.h"
#include "run/screen_texts.h"
#include "support/scratch_folder.h"
#include "support/test_console.h"

namespace torvik2pat {
namespace {

constexpr size_t kBody = 128;

class QuinellaFileTest : public testing::Test {
 protected:
  QuinellaFileTest() {
    run_.race_header.meeting = "5";
    run_.race_header.course = std::string(kHanshin);
    run_.race_header.day = "2";
    run_.race_header.race_number = 9;
    console_.today = "2024-12-24";
  }

  std::string Write() {
    WriteQuinellaFile(run_);
    return folder_.ReadFile("uo-09209.jra");
  }
  static std::string Field(const std::string& file, int n) {
    return file.substr(kBody + 15 + 6 * (n - 1), 6);
  }

  ScratchFolder folder_;
  TestConsole console_;
  PosixFileSystem files_;
  torvik2pat::Run run_{console_, files_};
  RaceOddsTables& t_ = run_.tables;
};

TEST_F(QuinellaFileTest, NoOddsGivesSpaces) {
  t_.runner_count = 9;
  std::string file = Write();
  ASSERT_EQ(file.size(), 1062u);
  EXPECT_EQ(file.substr(0, 6), "241224");
  EXPECT_EQ(file.substr(kBody, 13), std::string(13, ' '));
  EXPECT_EQ(file.substr(kBody + 13, 2), " 9");
  EXPECT_EQ(file.substr(kBody + 15), std::string(919, ' '));
}

TEST_F(QuinellaFileTest, FieldCases) {
  t_.runner_count = 18;
  t_.quinella_list[1].number = 2.5f;                          // pair 1-2
  t_.quinella_list[17].number = 1234.5f;                      // pair 1-18
  t_.quinella_list[18].text = std::string(kQuinellaScratch);  // pair 2-3
  t_.quinella_list[19] = {-3, std::string(kQuinellaScratch)};
  t_.quinella_list[20].text = " \xC4\xD8\xB9\xBC ";  // the mark placed otherwise
  t_.quinella_list[21] = {7.5f, std::string(kQuinellaScratch)};
  t_.quinella_list[22].number = 12345.6f;  // too wide
  t_.quinella_list[153].number = 0.04f;
  std::string file = Write();
  ASSERT_EQ(file.size(), 1062u);
  EXPECT_EQ(file.substr(kBody + 13, 2), "18");
  EXPECT_EQ(Field(file, 1), "   2.5");
  EXPECT_EQ(Field(file, 17), "1234.5");
  EXPECT_EQ(Field(file, 18), kQuinellaScratch);
  EXPECT_EQ(Field(file, 19), kQuinellaScratch);
  EXPECT_EQ(Field(file, 20), "      ");
  EXPECT_EQ(Field(file, 21), "   7.5");
  EXPECT_EQ(Field(file, 22), " 12346");
  EXPECT_EQ(Field(file, 153), "   0.0");
  EXPECT_EQ(file.substr(1061), " ");
  EXPECT_EQ(file.find_first_of("\r\n\x1A"), std::string::npos);
}

TEST_F(QuinellaFileTest, ClearsTheNumbersOnly) {
  t_.runner_count = 16;
  t_.quinella_matrix[1][2] = {2.5f, "   2.5"};
  t_.quinella_list[1] = {2.5f, "   2.5"};
  t_.quinella_list[153] = {0, std::string(kQuinellaScratch)};
  Write();
  for (int n = 1; n <= kHorsePairs; ++n) EXPECT_EQ(t_.quinella_list[n].number, 0) << n;
  EXPECT_EQ(t_.quinella_list[1].text, "   2.5");
  EXPECT_EQ(t_.quinella_list[153].text, kQuinellaScratch);
  EXPECT_EQ(t_.quinella_matrix[1][2].number, 2.5f);
  EXPECT_EQ(t_.runner_count, 16);
  EXPECT_FALSE(run_.target.is_open());
}

TEST_F(QuinellaFileTest, ReplacesAnOlderFile) {
  folder_.WriteFile("uo-09209.jra", std::string(3000, 'x'));
  std::string file = Write();
  EXPECT_EQ(file.size(), 1062u);
  EXPECT_EQ(file.find('x'), std::string::npos);
}

TEST_F(QuinellaFileTest, ShowsTheNameAndLeavesTheTitleAlone) {
  console_.screen.MoveCursor(12, 34);
  console_.screen.PrintText("zo-09209.jra", true);
  console_.screen.SetColor(kMagenta);
  console_.screen.MoveCursor(14, 34);
  console_.screen.PrintText(kTitleText, true);
  Write();
  const ScreenModel& s = console_.screen;
  EXPECT_EQ(s.TextAt(12, 34, 12), "uo-09209.jra");
  EXPECT_EQ(s.At(12, 34).color, kWhite);
  EXPECT_EQ(s.At(14, 34).color, kMagenta);
  EXPECT_EQ(s.At(14, 43).color, kMagenta);
}

TEST_F(QuinellaFileTest, RefusedNameIsNotShown) {
  console_.screen.MoveCursor(12, 34);
  console_.screen.PrintText("zo-09209.jra", true);
  run_.race_header.day = "/";
  try {
    WriteQuinellaFile(run_);
    ADD_FAILURE();
  } catch (const RunError& e) {
    EXPECT_EQ(e.error_number(), kBadFileName);
  }
  EXPECT_EQ(console_.screen.TextAt(12, 34, 12), "zo-09209.jra");
  EXPECT_TRUE(folder_.Names().empty());
}

}  // namespace
}  // namespace torvik2pat
