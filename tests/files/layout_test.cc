#include "files/layout.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace torvik2pat {
namespace {

// The fields, in order, cover [from, to) of the file without gap or overlap.
void ExpectTiled(const std::vector<FieldLayout>& fields, int from, int to) {
  int at = from;
  for (const FieldLayout& field : fields) {
    EXPECT_EQ(field.offset, at) << "field of width " << field.width;
    at = field.offset + field.width;
  }
  EXPECT_EQ(at, to);
}

TEST(LayoutTest, HeaderFieldsFillTheHeader) {
  using namespace header_layout;
  ExpectTiled({kYear, kMonth, kDayOfMonth, kOddsMark, kCourse, kMeeting, kDay, kGap, kRaceNumber,
               kTimeFlag, kHour, kMinute, kRaceName, kRaceClass, kCaption},
              0, kSize);
  EXPECT_EQ(kSize, 128);
  EXPECT_EQ(kRaceName.width, static_cast<int>(kRaceNamePicture.size()));
  EXPECT_EQ(kRaceClass.width, static_cast<int>(kRaceClassPicture.size()));
  EXPECT_EQ(kRaceNumber.width, static_cast<int>(kCountPicture.size()));
}

TEST(LayoutTest, BracketWinPlaceFieldsFillTheFile) {
  using namespace bracket_win_place_layout;
  std::vector<FieldLayout> fields = {kLeadingSpaces, kRunnerCount};
  for (int n = 1; n <= kBracketFields; ++n) fields.push_back(BracketField(n));
  for (int i = 1; i <= kHorseRecords; ++i) fields.push_back(HorseRecord(i));
  fields.push_back(kTrailingSpaces);
  ExpectTiled(fields, header_layout::kSize, kSize);
  EXPECT_EQ(kSize, 711);
  EXPECT_EQ(BracketField(1).offset, 156);
  EXPECT_EQ(BracketField(36).offset, 331);
  EXPECT_EQ(HorseRecord(18).offset, 625);
  EXPECT_EQ(BracketField(1).width, static_cast<int>(kBracketOddsPicture.size()));
  ExpectTiled({kHorseNumber, kWinOdds, kPlaceOddsLow, kPlaceOddsHigh}, 0, HorseRecord(1).width);
  ExpectTiled({kHorseNumber, kScratchMarks}, 0, HorseRecord(1).width);
}

TEST(LayoutTest, QuinellaFieldsFillTheFile) {
  using namespace quinella_layout;
  std::vector<FieldLayout> fields = {kLeadingSpaces, kRunnerCount};
  for (int n = 1; n <= kPairFields; ++n) fields.push_back(PairField(n));
  fields.push_back(kTrailingSpaces);
  ExpectTiled(fields, header_layout::kSize, kSize);
  EXPECT_EQ(kSize, 1062);
  EXPECT_EQ(PairField(1).offset, 143);
  EXPECT_EQ(PairField(153).offset, 1055);
  EXPECT_EQ(PairField(1).width, static_cast<int>(kQuinellaOddsPicture.size()));
}

TEST(LayoutTest, PairsOfTheFieldsInListOrder) {
  using bracket_win_place_layout::BracketPairOfField;
  using quinella_layout::QuinellaPairOfField;
  std::vector<std::pair<int, int>> brackets, expected_brackets;
  for (int n = 1; n <= bracket_win_place_layout::kBracketFields; ++n) {
    brackets.emplace_back(BracketPairOfField(n).first, BracketPairOfField(n).second);
  }
  for (int a = 1; a <= 8; ++a) {
    for (int b = a; b <= 8; ++b) expected_brackets.emplace_back(a, b);
  }
  EXPECT_EQ(brackets, expected_brackets);
  std::vector<std::pair<int, int>> horses, expected_horses;
  for (int n = 1; n <= quinella_layout::kPairFields; ++n) {
    horses.emplace_back(QuinellaPairOfField(n).first, QuinellaPairOfField(n).second);
  }
  for (int i = 1; i <= 18; ++i) {
    for (int j = i + 1; j <= 18; ++j) expected_horses.emplace_back(i, j);
  }
  EXPECT_EQ(horses, expected_horses);
}

}  // namespace
}  // namespace torvik2pat
