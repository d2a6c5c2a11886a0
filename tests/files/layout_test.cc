/*
 * Checks that the field positions of the output files fit together, so that no byte is left out or
 * claimed twice. Each test lists its fields in file order and ExpectTiled walks them from end to
 * start of the next. Sizes and some offsets are also compared with plain numbers, which catches a
 * shift that keeps the fields adjoining.
 */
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
    // Going on from the field's own offset keeps one misplaced field from failing all those after
    // it.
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
  // 128 + 26 + 2 = 156, then 36 * 5 gives 336, 18 * 17 gives 642 and 69 spaces end at 711.
  ExpectTiled(fields, header_layout::kSize, kSize);
  EXPECT_EQ(kSize, 711);
  EXPECT_EQ(BracketField(1).offset, 156);
  EXPECT_EQ(BracketField(36).offset, 331);
  EXPECT_EQ(HorseRecord(18).offset, 625);
  EXPECT_EQ(BracketField(1).width, static_cast<int>(kBracketOddsPicture.size()));
  // These offsets count from the start of a record. Odds and scratch marks are alternatives, and
  // each must fill it completely.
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
  // 143 + 6 * 152 = 1055; the field ends at 1061, leaving one trailing space.
  EXPECT_EQ(PairField(153).offset, 1055);
  EXPECT_EQ(PairField(1).width, static_cast<int>(kQuinellaOddsPicture.size()));
}

}  // namespace
}  // namespace torvik2pat
