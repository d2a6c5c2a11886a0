// The warnings of a conversion: when each kind is raised, the line and the
// fields it carries (the front ends put them in words).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/convert.h"
#include "convert/events.h"
#include "files/layout.h"
#include "files/target_kind.h"
#include "support/race_source.h"

namespace torvik2pat {
namespace {

using race_source::BlockLines;
using race_source::Concat;
using race_source::ConversionTest;
using race_source::CrLf;
using race_source::NakayamaRace;
using race_source::RaceLines;
using testing::ElementsAre;
using testing::IsEmpty;

using WarningTest = ConversionTest;

// Race 11's quinella block (8 runners, 7 rows, no "===") runs on into race
// 12, whose "===" ends it: header line 1, marker 2, block 3-12, "１番" 13,
// rows 14-20; race 12's header line 21, its marker line 22.
std::string OverrunDay() {
  return CrLf(Concat({RaceLines(NakayamaRace("11"), {.quinella_rows = 7, .end_line = false}),
                      RaceLines(NakayamaRace("12"))}));
}

TEST_F(WarningTest, QuinellaOverranNamesTheLinesOfTheOtherRace) {
  const ConversionSummary summary = Convert(OverrunDay());
  ASSERT_EQ(events_.warnings.size(), 1u);
  const Warning& warning = events_.warnings[0];
  EXPECT_EQ(warning.kind, WarningKind::kQuinellaOverran);
  EXPECT_EQ(warning.line, 13);
  EXPECT_EQ(warning.race.race_number, 11);
  ASSERT_EQ(warning.overrun.size(), 2u);
  EXPECT_EQ(warning.overrun[0].line_number, 21);
  ASSERT_TRUE(warning.overrun[0].race.has_value());
  EXPECT_EQ(warning.overrun[0].race->race_number, 12);
  EXPECT_EQ(warning.overrun[0].race->race_name.substr(0, 11), "TEST STAKES");
  EXPECT_EQ(warning.overrun[1].line_number, 22);
  EXPECT_FALSE(warning.overrun[1].race.has_value());

  // Race 12 was read as rows of race 11: it gets no files.
  EXPECT_THAT(Names(), ElementsAre("uo-06811.jra", "zo-06811.jra"));
  EXPECT_EQ(summary.races, 1);
  EXPECT_EQ(summary.blocks, 1);
  EXPECT_EQ(summary.warnings, 1);
  // Said before the race's "uo-" file is made.
  EXPECT_THAT(events_.steps,
              ElementsAre("race 11", "opening [zo] zo-06811.jra", "completed [zo] zo-06811.jra",
                          "quinella block", "warning", "opened [uo] uo-06811.jra",
                          "completed [uo] uo-06811.jra"));
}

TEST_F(WarningTest, QuinellaBlockEndedByItsOwnLineWarnsOfNothing) {
  Convert(CrLf(Concat({RaceLines(NakayamaRace("11")), RaceLines(NakayamaRace("12"))})));
  EXPECT_THAT(events_.warnings, IsEmpty());
  EXPECT_EQ(Names().size(), 4u);
}

TEST_F(WarningTest, CourseWithoutACode) {
  RaceHeaderFields race = NakayamaRace("11");
  // Not 中山: the second byte of 中 differs.
  race.course = "\x92\x87\x8E\x52";
  Convert(CrLf(Concat({{"TORVIK odds  2024/12/24"}, RaceLines(race)})));
  ASSERT_EQ(events_.warnings.size(), 1u);
  const Warning& warning = events_.warnings[0];
  EXPECT_EQ(warning.kind, WarningKind::kNoCourseCode);
  EXPECT_EQ(warning.line, 2);
  EXPECT_EQ(warning.race.course, race.course);
  EXPECT_EQ(warning.race.race_number, 11);
  EXPECT_THAT(Names(), ElementsAre("uo-811.jra", "zo-811.jra"));
}

TEST_F(WarningTest, BlockBeforeAnyRaceHeader) {
  Convert(CrLf(Concat({{"TORVIK odds  2024/12/24", ""}, BlockLines()})));
  ASSERT_EQ(events_.warnings.size(), 1u);
  const Warning& warning = events_.warnings[0];
  EXPECT_EQ(warning.kind, WarningKind::kBlockBeforeRace);
  EXPECT_EQ(warning.line, 3);
  // Before the first race header line: a race of empty fields.
  EXPECT_EQ(warning.race.course, "");
  EXPECT_EQ(warning.race.meeting, "");
  EXPECT_EQ(warning.race.race_number, 0);
  // Named without course, day and race number.
  EXPECT_THAT(Names(), ElementsAre("uo-00.jra", "zo-00.jra"));
}

struct TooWide {
  const char* what;
  int line;  // of the race's lines
  int position;
  const char* field;
  const char* target;
  float value;
  const char* written;
  int warning_line;  // the line that ended the block
  int offset;        // of the field in the file
};

class ValueTooWideTest : public ConversionTest, public testing::WithParamInterface<TooWide> {};

TEST_P(ValueTooWideTest, NamesTheFileTheValueAndItsBytes) {
  const TooWide& c = GetParam();
  std::vector<std::string> lines = RaceLines(NakayamaRace("11"));
  PutField(lines[c.line - 1], c.position, c.field);
  const ConversionSummary summary = Convert(CrLf(lines));
  ASSERT_EQ(events_.warnings.size(), 1u);
  const Warning& warning = events_.warnings[0];
  EXPECT_EQ(warning.kind, WarningKind::kValueTooWide);
  EXPECT_EQ(warning.target, c.target);
  EXPECT_EQ(warning.value, c.value);
  EXPECT_EQ(warning.written, c.written);
  EXPECT_EQ(warning.line, c.warning_line);
  EXPECT_EQ(summary.warnings, 1);
  // Written in the field's own width: nothing after it moves.
  const std::string& file = files_.files[c.target];
  EXPECT_EQ(file.size(), TargetKindOfName(c.target) == TargetKind::kBracketWinPlace ? 711u : 1062u);
  EXPECT_EQ(file.substr(c.offset, std::string(c.written).size()), c.written);
}

// Header line 1, marker 2, block lines 3-12, "１番" 13, rows 14-37, "===" 38.
INSTANTIATE_TEST_SUITE_P(
    Fields, ValueTooWideTest,
    testing::Values(TooWide{"WinOdds", 3, 38, "12345", "zo-06811.jra", 12345, "12345", 13,
                            bracket_win_place_layout::HorseRecord(1).offset +
                                bracket_win_place_layout::kWinOdds.offset},
                    TooWide{"QuinellaOdds", 14, 4, "123456", "uo-06811.jra", 123456, "123456", 38,
                            quinella_layout::PairField(1).offset}),
    [](const testing::TestParamInfo<TooWide>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace torvik2pat
