/*
 * Checks the bytes of a quinella file built from odds tables: its length, where each value lands,
 * and what stands in for a missing, scratched or too wide one. The fixture hands the builder and a
 * fixed race to a shared base; a test fills t_, calls Build() and cuts the result up by offset.
 * Building zeroes the list's numbers in t_, so a second Build() works on different input from the
 * first.
 */
#include "files/quinella_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/texts.h"
#include "files/target_file.h"
#include "support/target_writer_test.h"

namespace torvik2pat {
namespace {

// 第5回阪神2日目 9R, without an odds time.
RaceHeader Hanshin9() {
  RaceHeader header;
  header.meeting = "5";
  header.course = std::string(kHanshin);
  header.day = "2";
  header.race_number = 9;
  return header;
}

class QuinellaFileTest : public TargetWriterTest {
 protected:
  QuinellaFileTest() : TargetWriterTest(BuildQuinellaFile, Hanshin9()) {}

  // n is the pair number, counted from 1 in the order 1-2 to 1-18, then 2-3: pair 1-18 is 17, pair
  // 2-3 is 18. The 15 bytes skipped are 13 spaces and the runner count.
  static std::string Field(const std::string& file, int n) {
    return file.substr(kBody + 15 + 6 * (n - 1), 6);
  }
};

TEST_F(QuinellaFileTest, NoOddsGivesSpaces) {
  t_.runner_count = 9;
  t_.quinella_list[5].text = "   2.5";  // a text alone is never written
  std::string file = Build();
  // 128 header bytes, 15 before the pairs, 153 fields of 6 and one closing space.
  ASSERT_EQ(file.size(), 1062u);
  EXPECT_EQ(file.substr(0, kBody), TargetHeader(header_, kToday));
  EXPECT_EQ(file.substr(0, 6), "241224");
  EXPECT_EQ(file.substr(kBody, 13), std::string(13, ' '));
  EXPECT_EQ(file.substr(kBody + 13, 2), " 9");
  EXPECT_EQ(file.substr(kBody + 15), std::string(919, ' '));
  EXPECT_TRUE(too_wide_.empty());
}

TEST_F(QuinellaFileTest, FieldCases) {
  t_.runner_count = 18;
  t_.quinella_list[1].number = 2.5f;                          // pair 1-2
  t_.quinella_list[17].number = 1234.5f;                      // pair 1-18
  t_.quinella_list[18].text = std::string(kQuinellaScratch);  // pair 2-3
  // A negative number counts as no odds, so the mark is written. Pair 21 below has 7.5 beside the
  // same mark, and there the number wins.
  t_.quinella_list[19] = {-3, std::string(kQuinellaScratch)};
  t_.quinella_list[20].text = " \xC4\xD8\xB9\xBC ";  // " ﾄﾘｹｼ ": the mark placed otherwise
  t_.quinella_list[21] = {7.5f, std::string(kQuinellaScratch)};
  t_.quinella_list[23].text = std::string(kBracketScratch);  // the 5-byte mark
  t_.quinella_list[24].number = 9999.9f;
  // Rounds to 0.0 but is above zero, so it is written as a number and not as spaces.
  t_.quinella_list[153].number = 0.04f;
  std::string file = Build();
  ASSERT_EQ(file.size(), 1062u);
  EXPECT_EQ(file.substr(kBody + 13, 2), "18");
  EXPECT_EQ(Field(file, 1), "   2.5");
  EXPECT_EQ(Field(file, 17), "1234.5");
  EXPECT_EQ(Field(file, 18), kQuinellaScratch);
  EXPECT_EQ(Field(file, 19), kQuinellaScratch);
  EXPECT_EQ(Field(file, 20), "      ");
  EXPECT_EQ(Field(file, 21), "   7.5");
  EXPECT_EQ(Field(file, 22), "      ");
  EXPECT_EQ(Field(file, 23), "      ");
  EXPECT_EQ(Field(file, 24), "9999.9");
  EXPECT_EQ(Field(file, 153), "   0.0");
  EXPECT_EQ(file.substr(1061), " ");
  // The explicit length 4 puts the NUL into the set searched for.
  EXPECT_EQ(file.find_first_of(std::string("\r\n\x1A\0", 4)), std::string::npos);
  EXPECT_TRUE(too_wide_.empty());
}

// 12345.6 needs seven characters, so it loses its decimal and becomes 12346, padded to six. 1e7
// has eight digits even then, so the field is filled with nines. The width stays six either way,
// which keeps later fields at their offsets.
TEST_F(QuinellaFileTest, TooWideValuesKeepTheirPlaceAndAreReported) {
  t_.runner_count = 100;
  t_.quinella_list[22].number = 12345.6f;
  t_.quinella_list[153].number = 1e7f;
  std::string file = Build();
  ASSERT_EQ(file.size(), 1062u);
  EXPECT_EQ(file.substr(kBody + 13, 2), "99");
  EXPECT_EQ(Field(file, 22), " 12346");
  EXPECT_EQ(Field(file, 153), "999999");
  EXPECT_EQ(file.substr(1061), " ");
  // Reports come in file order: the runner count, then the pairs by number.
  ASSERT_EQ(too_wide_.size(), 3u);
  EXPECT_EQ(too_wide_[0].value, 100);
  EXPECT_EQ(too_wide_[0].written, "99");
  EXPECT_EQ(too_wide_[1].value, 12345.6f);
  EXPECT_EQ(too_wide_[1].written, " 12346");
  EXPECT_EQ(too_wide_[2].value, 1e7f);
  EXPECT_EQ(too_wide_[2].written, "999999");
}

TEST_F(QuinellaFileTest, RunnerCountByTheTwoDigitPicture) {
  for (auto [count, written] : {std::pair{9.0f, " 9"}, {18.0f, "18"}, {0.0f, " 0"}}) {
    t_.runner_count = count;
    EXPECT_EQ(Build().substr(kBody + 13, 2), written) << count;
  }
}

TEST_F(QuinellaFileTest, ClearsTheNumbersOnly) {
  t_.runner_count = 16;
  t_.quinella_matrix[1][2] = {2.5f, "   2.5"};
  t_.quinella_list[1] = {2.5f, "   2.5"};
  t_.quinella_list[153] = {0, std::string(kQuinellaScratch)};
  t_.bracket_list[1] = {3.5f, "  3.5"};
  t_.win_odds[1] = 2.0f;
  std::string first = Build();
  for (int n = 1; n <= kHorsePairs; ++n) EXPECT_EQ(t_.quinella_list[n].number, 0) << n;
  EXPECT_EQ(t_.quinella_list[1].text, "   2.5");
  EXPECT_EQ(t_.quinella_list[153].text, kQuinellaScratch);
  EXPECT_EQ(t_.quinella_matrix[1][2].number, 2.5f);
  EXPECT_EQ(t_.bracket_list[1].number, 3.5f);
  EXPECT_EQ(t_.win_odds[1], 2.0f);
  EXPECT_EQ(t_.runner_count, 16);

  // Again: the numbers are gone, the scratch mark is still the text.
  std::string second = Build();
  EXPECT_EQ(Field(first, 1), "   2.5");
  // The kept text "   2.5" is not the scratch mark, so without its number the pair becomes spaces.
  EXPECT_EQ(Field(second, 1), "      ");
  EXPECT_EQ(Field(second, 153), kQuinellaScratch);
}

}  // namespace
}  // namespace torvik2pat
