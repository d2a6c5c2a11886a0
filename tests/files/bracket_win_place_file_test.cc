#include "target/bracket_win_place_file.h"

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

constexpr size_t kBody = 128;  // the body follows the 128-byte header

class BracketWinPlaceFileTest : public testing::Test {
 protected:
  BracketWinPlaceFileTest() {
    run_.race_header.meeting = "5";
    run_.race_header.course = std::string(kNakayama);
    run_.race_header.day = "5";
    run_.race_header.race_number = 11;
    console_.today = "2024-12-24";
  }

  std::string Write() {
    WriteBracketWinPlaceFile(run_);
    return folder_.ReadFile("zo-06511.jra");
  }
  static std::string BracketField(const std::string& file, int n) {
    return file.substr(kBody + 28 + 5 * (n - 1), 5);
  }
  static std::string HorseRecord(const std::string& file, int i) {
    return file.substr(kBody + 208 + 17 * (i - 1), 17);
  }

  ScratchFolder folder_;
  TestConsole console_;
  PosixFileSystem files_;
  torvik2pat::Run run_{console_, files_};
  RaceOddsTables& t_ = run_.tables;
};

TEST_F(BracketWinPlaceFileTest, EightRunners) {
  t_.runner_count = 8;
  for (int i = 1; i <= 8; ++i) {
    t_.win_odds[i] = 2.5f * static_cast<float>(i);
    t_.place_odds_low[i] = 1.1f;
    t_.place_odds_high[i] = 1.3f;
  }
  t_.bracket_list[2].number = 12.3f;
  std::string file = Write();
  ASSERT_EQ(file.size(), 711u);
  EXPECT_EQ(file.substr(kBody, 26), std::string(26, ' '));
  EXPECT_EQ(file.substr(kBody + 26, 2), " 8");
  EXPECT_EQ(BracketField(file, 1), "     ");
  EXPECT_EQ(BracketField(file, 2), " 12.3");
  EXPECT_EQ(HorseRecord(file, 1), " 1  2.5  1.1  1.3");
  EXPECT_EQ(HorseRecord(file, 8), " 8 20.0  1.1  1.3");
  for (int i = 9; i <= 18; ++i) EXPECT_EQ(HorseRecord(file, i), std::string(17, ' ')) << i;
  EXPECT_EQ(file.substr(kBody + 514), std::string(69, ' '));
  EXPECT_EQ(file.find_first_of("\r\n\x1A"), std::string::npos);
}

TEST_F(BracketWinPlaceFileTest, FieldCases) {
  t_.runner_count = 12;
  t_.win_odds_text[5] = std::string(kBracketScratch);  // scratched horse
  t_.win_odds[12] = 2.5f;                              // odds, whatever the text
  t_.win_odds_text[12] = std::string(kBracketScratch);
  t_.place_odds_low[12] = 1.1f;
  t_.place_odds_high[12] = 1.3f;
  t_.win_odds[3] = 4.0f;                                   // place odds of 0 written as 0
  t_.win_odds_text[7] = "  \xC4\xD8\xB9";                  // not the mark
  t_.place_odds_low[7] = 9.9f;                             // no win odds: no record
  t_.win_odds[15] = 1234.5f;                               // too wide: the record keeps 17 bytes
  t_.bracket_list[3].text = std::string(kBracketScratch);  // scratched pair
  t_.bracket_list[4].text = "\xC4\xD8\xB9\xBC ";           // the mark placed otherwise
  t_.bracket_list[5].number = -1;
  t_.bracket_list[5].text = std::string(kBracketScratch);
  t_.bracket_list[6].number = 2.5f;
  t_.bracket_list[6].text = std::string(kBracketScratch);
  t_.bracket_list[36].number = 999.96f;
  std::string file = Write();
  ASSERT_EQ(file.size(), 711u);
  EXPECT_EQ(HorseRecord(file, 5), " 5" + std::string(kHorseScratch));
  EXPECT_EQ(HorseRecord(file, 12), "12  2.5  1.1  1.3");
  EXPECT_EQ(HorseRecord(file, 3), " 3  4.0  0.0  0.0");
  EXPECT_EQ(HorseRecord(file, 7), std::string(17, ' '));
  EXPECT_EQ(HorseRecord(file, 15), "15 1235  0.0  0.0");
  EXPECT_EQ(BracketField(file, 3), kBracketScratch);
  EXPECT_EQ(BracketField(file, 4), "     ");
  EXPECT_EQ(BracketField(file, 5), kBracketScratch);
  EXPECT_EQ(BracketField(file, 6), "  2.5");
  EXPECT_EQ(BracketField(file, 36), " 1000");
  EXPECT_EQ(file.substr(kBody + 26, 2), "12");
}

TEST_F(BracketWinPlaceFileTest, ClearsWhatItWroteAndKeepsTheRest) {
  t_.runner_count = 10;
  t_.bracket_matrix[1][1] = {3.5f, "  3.5"};
  t_.parsed_win_odds[1] = 2.0f;
  t_.bracket_list[1] = {3.5f, "  3.5"};
  t_.bracket_list[36] = {0, std::string(kBracketScratch)};
  t_.win_odds[1] = 2.0f;
  t_.win_odds_text[1] = "  2.0";
  t_.place_odds_low[1] = 1.1f;
  t_.place_odds_high[18] = 1.3f;
  Write();
  for (int n = 1; n <= kBracketPairs; ++n) {
    EXPECT_EQ(t_.bracket_list[n].number, 0) << n;
    EXPECT_EQ(t_.bracket_list[n].text, "") << n;
  }
  for (int i = 1; i <= kHorses; ++i) {
    EXPECT_EQ(t_.win_odds[i], 0) << i;
    EXPECT_EQ(t_.win_odds_text[i], "") << i;
    EXPECT_EQ(t_.place_odds_low[i], 0) << i;
    EXPECT_EQ(t_.place_odds_high[i], 0) << i;
  }
  EXPECT_EQ(t_.bracket_matrix[1][1].number, 3.5f);
  EXPECT_EQ(t_.parsed_win_odds[1], 2.0f);
  EXPECT_EQ(t_.runner_count, 10);
  EXPECT_FALSE(run_.target.is_open());

  // A second call without a new block: all fields blank, the count kept.
  std::string file = Write();
  ASSERT_EQ(file.size(), 711u);
  EXPECT_EQ(file.substr(kBody + 26, 2), "10");
  EXPECT_EQ(file.substr(kBody + 28), std::string(583 - 28, ' '));
}

TEST_F(BracketWinPlaceFileTest, ReplacesAnOlderFile) {
  folder_.WriteFile("zo-06511.jra", std::string(2000, 'x'));
  std::string file = Write();
  EXPECT_EQ(file.size(), 711u);
  EXPECT_EQ(file.find('x'), std::string::npos);
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"zo-06511.jra"});
}

TEST_F(BracketWinPlaceFileTest, ShowsTheNameAndSwapsTheTitleColours) {
  console_.screen.MoveCursor(14, 34);
  console_.screen.PrintText(kTitleText, true);
  Write();
  const ScreenModel& s = console_.screen;
  EXPECT_EQ(s.TextAt(12, 34, 12), "zo-06511.jra");
  EXPECT_EQ(s.At(12, 34).color, kWhite);
  EXPECT_EQ(s.TextAt(14, 34, 12), kTitleText);
  EXPECT_EQ(s.At(14, 34).color, kWhite);
  EXPECT_EQ(s.At(14, 39).color, kWhite);
  EXPECT_EQ(s.At(14, 43).color, kMagenta);
  EXPECT_EQ(s.At(14, 45).color, kMagenta);
  EXPECT_EQ(s.color(), kMagenta);
}

TEST_F(BracketWinPlaceFileTest, RefusedNameIsOnScreenBeforeTheError) {
  run_.race_header.day = "\x01";
  try {
    WriteBracketWinPlaceFile(run_);
    ADD_FAILURE();
  } catch (const RunError& e) {
    EXPECT_EQ(e.error_number(), kBadFileName);
  }
  EXPECT_EQ(console_.screen.TextAt(12, 34, 4), "zo-0");
  EXPECT_EQ(console_.screen.At(14, 43).color, kMagenta);
  EXPECT_TRUE(folder_.Names().empty());
  EXPECT_FALSE(run_.target.is_open());
}

}  // namespace
}  // namespace torvik2pat
