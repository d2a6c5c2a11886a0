/*
 * Builds the bracket, win and place odds file and compares it with expected bytes at fixed
 * positions. Each test fills t_, calls Build() and cuts the result with BracketField and
 * HorseRecord, which count from 1. After the header come 583 bytes: 26 spaces, the runner count,
 * 36 bracket fields, 18 horse records and 69 spaces. Building also clears the odds in t_, so a
 * test that builds twice has to fill them again or expect blanks. Values that did not fit their
 * field are looked up in too_wide_.
 */
#include "files/bracket_win_place_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/texts.h"
#include "files/target_file.h"
#include "support/target_writer_test.h"

namespace torvik2pat {
namespace {

// 第5回中山5日目 11R, odds at 14:25.
RaceHeader Nakayama11() {
  RaceHeader header;
  header.meeting = "5";
  header.course = std::string(kNakayama);
  header.day = "5";
  header.race_number = 11;
  header.odds_time = "14:25    ";
  return header;
}

class BracketWinPlaceFileTest : public TargetWriterTest {
 protected:
  BracketWinPlaceFileTest() : TargetWriterTest(BuildBracketWinPlaceFile, Nakayama11()) {}

  // The fields start 28 bytes into the body, after 26 spaces and the 2-byte runner count. Field 36
  // starts at 28 + 5 * 35 = 203 and ends at 208, where the horse records begin.
  static std::string BracketField(const std::string& file, int n) {
    return file.substr(kBody + 28 + 5 * (n - 1), 5);
  }
  // 208 is 28 + 36 * 5, the end of the bracket fields. Record 18 starts at 208 + 17 * 17 = 497 and
  // ends at 514. A start beyond the end of the string makes substr throw, so the tests assert the
  // file size before they cut.
  static std::string HorseRecord(const std::string& file, int i) {
    return file.substr(kBody + 208 + 17 * (i - 1), 17);
  }
};

TEST_F(BracketWinPlaceFileTest, EightRunners) {
  t_.runner_count = 8;
  for (int i = 1; i <= 8; ++i) {
    // Multiples of 2.5 are exact in a float, so the expected texts, 2.5 up to 20.0, do not depend
    // on rounding.
    t_.win_odds[i] = 2.5f * static_cast<float>(i);
    t_.place_odds_low[i] = 1.1f;
    t_.place_odds_high[i] = 1.3f;
  }
  // Pair 1 stays without odds and must come out blank, while pair 36 shows that the blanks before
  // it kept their full width.
  t_.bracket_list[2].number = 12.3f;
  t_.bracket_list[36].number = 45.6f;
  std::string file = Build();
  ASSERT_EQ(file.size(), 711u);
  EXPECT_EQ(file.substr(0, kBody), TargetHeader(header_, kToday));
  EXPECT_EQ(file.substr(kBody, 26), std::string(26, ' '));
  EXPECT_EQ(file.substr(kBody + 26, 2), " 8");
  EXPECT_EQ(BracketField(file, 1), "     ");
  EXPECT_EQ(BracketField(file, 2), " 12.3");
  EXPECT_EQ(BracketField(file, 36), " 45.6");
  EXPECT_EQ(HorseRecord(file, 1), " 1  2.5  1.1  1.3");
  EXPECT_EQ(HorseRecord(file, 8), " 8 20.0  1.1  1.3");
  for (int i = 9; i <= 18; ++i) EXPECT_EQ(HorseRecord(file, i), std::string(17, ' ')) << i;
  EXPECT_EQ(file.substr(kBody + 514), std::string(69, ' '));
  // The length is passed because the literal holds a NUL: without it the string would end before
  // that byte and the search would miss it.
  EXPECT_EQ(file.find_first_of(std::string("\r\n\x1A\0", 4)), std::string::npos);
  EXPECT_TRUE(too_wide_.empty());
}

// Each horse or pair number below stands for one case. Odds above 0 win over the text; without
// them only the exact scratch mark is written, and anything else leaves the field blank.
TEST_F(BracketWinPlaceFileTest, FieldCases) {
  t_.runner_count = 12;
  t_.win_odds_text[5] = std::string(kBracketScratch);  // scratched horse
  t_.place_odds_low[5] = 1.1f;                         // not written for a scratched horse
  t_.win_odds[12] = 2.5f;                              // odds, whatever the text
  t_.win_odds_text[12] = std::string(kBracketScratch);
  t_.place_odds_low[12] = 1.1f;
  t_.place_odds_high[12] = 1.3f;
  t_.win_odds[3] = 4.0f;                                   // place odds of 0 written as 0
  t_.win_odds_text[7] = "  \xC4\xD8\xB9";                  // "  ﾄﾘｹ": not the mark
  t_.place_odds_low[7] = 9.9f;                             // no win odds: no record
  t_.win_odds_text[8] = std::string(kQuinellaScratch);     // the 6-byte mark: no record
  t_.win_odds[9] = -2;                                     // not above 0: no record
  // The test for "above 0" looks at the stored value, not the rounded one. Horse 18 is also beyond
  // the runner count of 12, so the odds decide which records are written, not the count.
  t_.win_odds[18] = 0.04f;                                 // above 0, written as 0.0
  t_.bracket_list[3].text = std::string(kBracketScratch);  // scratched pair
  t_.bracket_list[4].text = "\xC4\xD8\xB9\xBC ";           // the mark placed otherwise
  // A negative number counts as no odds, so the mark beside it is used.
  t_.bracket_list[5].number = -1;
  t_.bracket_list[5].text = std::string(kBracketScratch);
  t_.bracket_list[6].number = 2.5f;
  t_.bracket_list[6].text = std::string(kBracketScratch);
  t_.bracket_list[7].text = "  2.5";  // a text alone is never written
  std::string file = Build();
  ASSERT_EQ(file.size(), 711u);
  // The marks take the 15 bytes of the three odds fields, so a scratched horse still fills its
  // 17-byte record.
  EXPECT_EQ(HorseRecord(file, 5), " 5" + std::string(kHorseScratch));
  EXPECT_EQ(HorseRecord(file, 12), "12  2.5  1.1  1.3");
  EXPECT_EQ(HorseRecord(file, 3), " 3  4.0  0.0  0.0");
  EXPECT_EQ(HorseRecord(file, 7), std::string(17, ' '));
  EXPECT_EQ(HorseRecord(file, 8), std::string(17, ' '));
  EXPECT_EQ(HorseRecord(file, 9), std::string(17, ' '));
  EXPECT_EQ(HorseRecord(file, 18), "18  0.0  0.0  0.0");
  EXPECT_EQ(BracketField(file, 3), kBracketScratch);
  EXPECT_EQ(BracketField(file, 4), "     ");
  EXPECT_EQ(BracketField(file, 5), kBracketScratch);
  EXPECT_EQ(BracketField(file, 6), "  2.5");
  EXPECT_EQ(BracketField(file, 7), "     ");
  EXPECT_EQ(file.substr(kBody + 26, 2), "12");
  EXPECT_TRUE(too_wide_.empty());
}

TEST_F(BracketWinPlaceFileTest, TooWideValuesKeepTheirPlaceAndAreReportedInFileOrder) {
  t_.runner_count = 123;
  // Rounds to 1000.0, which needs six bytes where the field has five, so the decimal is dropped
  // and " 1000" is written.
  t_.bracket_list[36].number = 999.96f;
  t_.win_odds[2] = 1234.5f;
  t_.place_odds_low[2] = 5.5f;
  t_.place_odds_high[2] = 123456;
  std::string file = Build();
  ASSERT_EQ(file.size(), 711u);
  EXPECT_EQ(file.substr(kBody + 26, 2), "99");
  EXPECT_EQ(BracketField(file, 36), " 1000");
  // Four fields run together: " 2", " 1235" (1234.5 rounded half up without its decimal), "  5.5"
  // and "99999", since 123456 does not fit even as a whole number.
  EXPECT_EQ(HorseRecord(file, 2), " 2 1235  5.599999");
  EXPECT_EQ(HorseRecord(file, 3), std::string(17, ' '));
  // The place odds of 5.5 fit and are not reported. The others follow the order of their fields:
  // runner count, pair 36, then the win and high place odds of horse 2.
  ASSERT_EQ(too_wide_.size(), 4u);
  EXPECT_EQ(too_wide_[0].value, 123);
  EXPECT_EQ(too_wide_[0].written, "99");
  EXPECT_EQ(too_wide_[1].value, 999.96f);
  EXPECT_EQ(too_wide_[1].written, " 1000");
  EXPECT_EQ(too_wide_[2].value, 1234.5f);
  EXPECT_EQ(too_wide_[2].written, " 1235");
  EXPECT_EQ(too_wide_[3].value, 123456);
  EXPECT_EQ(too_wide_[3].written, "99999");

  // Nowhere to report them: the same bytes.
  t_.runner_count = 123;
  // The first build cleared these odds; unless they are set again, the second file would have
  // blanks here and differ.
  t_.bracket_list[36].number = 999.96f;
  t_.win_odds[2] = 1234.5f;
  t_.place_odds_low[2] = 5.5f;
  t_.place_odds_high[2] = 123456;
  EXPECT_EQ(BuildBracketWinPlaceFile(header_, t_, kToday, nullptr), file);
}

TEST_F(BracketWinPlaceFileTest, ClearsWhatItWroteAndKeepsTheRest) {
  t_.runner_count = 10;
  t_.bracket_matrix[1][1] = {3.5f, "  3.5"};
  t_.parsed_win_odds[1] = 2.0f;
  t_.parsed_place_odds_low[1] = 1.1f;
  t_.parsed_place_odds_high[1] = 1.3f;
  t_.bracket_list[1] = {3.5f, "  3.5"};
  // An entry with only a text has to be cleared too, or its scratch mark would be written again
  // into the next file.
  t_.bracket_list[36] = {0, std::string(kBracketScratch)};
  t_.win_odds[1] = 2.0f;
  t_.win_odds_text[1] = "  2.0";
  t_.win_odds_text[2] = std::string(kBracketScratch);
  t_.place_odds_low[1] = 1.1f;
  // Horse 18 has no win odds and so gets no record, yet its place odds must be cleared: clearing
  // covers the whole arrays, not just the records written.
  t_.place_odds_high[18] = 1.3f;
  t_.quinella_list[1] = {2.5f, "   2.5"};
  std::string first = Build();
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
  // The matrix, the parsed odds, the quinella list and the runner count are not this writer's to
  // clear and must come through unchanged.
  EXPECT_EQ(t_.bracket_matrix[1][1].number, 3.5f);
  EXPECT_EQ(t_.bracket_matrix[1][1].text, "  3.5");
  EXPECT_EQ(t_.parsed_win_odds[1], 2.0f);
  EXPECT_EQ(t_.parsed_place_odds_low[1], 1.1f);
  EXPECT_EQ(t_.parsed_place_odds_high[1], 1.3f);
  EXPECT_EQ(t_.quinella_list[1].number, 2.5f);
  EXPECT_EQ(t_.runner_count, 10);

  // A second call without a new block: all fields blank, the count kept.
  std::string second = Build();
  ASSERT_EQ(second.size(), 711u);
  EXPECT_EQ(second.substr(0, kBody + 28), first.substr(0, kBody + 28));
  EXPECT_EQ(second.substr(kBody + 26, 2), "10");
  // The 555 bytes after the count are 180 of bracket fields, 306 of horse records and 69 trailing
  // spaces.
  EXPECT_EQ(second.substr(kBody + 28), std::string(583 - 28, ' '));
}

TEST_F(BracketWinPlaceFileTest, HeaderOfTheRaceAndTheDay) {
  std::string file = Build();
  header_.race_number = 12;
  std::string other = BuildBracketWinPlaceFile(header_, t_, "2025-01-02", nullptr);
  EXPECT_EQ(other.substr(0, 6), "250102");
  EXPECT_EQ(other.substr(24, 2), "12");
  // The race number and the day show up in the header only; the body must not depend on them.
  EXPECT_EQ(other.substr(kBody), file.substr(kBody));
}

}  // namespace
}  // namespace torvik2pat
