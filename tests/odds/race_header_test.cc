/*
 * Pins down which lines count as race headers and which bytes of them become the fields of a
 * RaceHeader. The tests build a line with MakeRaceHeaderLine, in places overwrite or shorten it,
 * and compare what CutRaceHeader returns. Text fields keep their padding blanks, and the class may
 * gain a suffix.
 */
#include "odds/race_header.h"

#include <gtest/gtest.h>

#include <string>

#include "base/texts.h"
#include "support/source_lines.h"

namespace torvik2pat {
namespace {

TEST(IsRaceHeaderLineTest, FirstRAtByteEighteen) {
  const std::string r(kRaceMark);
  EXPECT_TRUE(IsRaceHeaderLine(std::string(17, ' ') + r));
  EXPECT_FALSE(IsRaceHeaderLine(std::string(16, ' ') + r));
  EXPECT_FALSE(IsRaceHeaderLine(std::string(18, ' ') + r));
  // A mark further left rules the line out whatever follows: with a two-byte mark, 4 + 2 + 11 puts
  // the second one at offset 17, the right column.
  EXPECT_FALSE(IsRaceHeaderLine(std::string(4, ' ') + r + std::string(11, ' ') + r));
  EXPECT_TRUE(IsRaceHeaderLine(MakeRaceHeaderLine({})));
}

TEST(CutRaceHeaderTest, CutsEveryField) {
  RaceHeaderFields f = TokyoRace11();
  f.race_name = "Arima Memorial";
  f.race_class = "Open";
  RaceHeader h = CutRaceHeader(MakeRaceHeaderLine(f));
  EXPECT_EQ(h.meeting, "3");
  EXPECT_EQ(h.course, kTokyo);
  EXPECT_EQ(h.day, "5");
  EXPECT_EQ(h.race_number, 11.0f);
  EXPECT_EQ(h.race_name, "Arima Memorial" + std::string(13, ' '));
  EXPECT_EQ(h.race_class, "Open" + std::string(16, ' '));
  EXPECT_EQ(h.odds_time, "15:20    ");
}

TEST(CutRaceHeaderTest, RaceNumberField) {
  // Blanks give 0 rather than an error, and one full-width Shift-JIS digit fills both bytes of the
  // field.
  struct {
    std::string field;
    float expected;
  } cases[] = {{" 9", 9}, {"11", 11}, {"  ", 0}, {"\x82\x58", 9}};
  for (const auto& c : cases) {
    RaceHeaderFields f;
    f.race_number = c.field;
    EXPECT_EQ(CutRaceHeader(MakeRaceHeaderLine(f)).race_number, c.expected) << c.field;
  }
}

TEST(CutRaceHeaderTest, ClassSuffixRule) {
  const std::string man(kMan), zero(kZenkakuZero);
  // "５００万" and "１０００" as they end a 20-byte class field.
  const std::string go_hyaku_man = "\x82\x54\x82\x4F\x82\x4F" + man;
  const std::string sen = "\x82\x50\x82\x4F\x82\x4F\x82\x4F";
  struct {
    std::string field, expected;
  } cases[] = {
      {std::string(12, ' ') + go_hyaku_man,
       std::string(12, ' ') + go_hyaku_man + std::string(kShita)},
      {std::string(12, ' ') + sen, std::string(12, ' ') + sen + std::string(kManShita)},
      {std::string(18, ' ') + std::string(kShita), std::string(18, ' ') + std::string(kShita)},
      // A class text followed by blanks inside the field gets no suffix.
      {go_hyaku_man + std::string(12, ' '), go_hyaku_man + std::string(12, ' ')},
  };
  // The end of the field decides: 12 blanks and 8 bytes of text fill all 20, so a closing kMan
  // gains kShita and a closing zero gains kManShita, while kShita gains nothing more.
  for (const auto& c : cases) {
    RaceHeaderFields f;
    f.race_class = c.field;
    EXPECT_EQ(CutRaceHeader(MakeRaceHeaderLine(f)).race_class, c.expected);
  }
}

TEST(CutRaceHeaderTest, ShortLinesCutShortAndNeedNoSuffix) {
  const std::string line = MakeRaceHeaderLine({});
  // 48 bytes: no class at all; 49: a one-byte class; 50: two bytes "０".
  EXPECT_EQ(CutRaceHeader(line.substr(0, 48)).race_class, "");
  EXPECT_EQ(CutRaceHeader(line.substr(0, 49)).race_class, " ");
  // The suffix follows the end of what was cut, even when the line stops after 2 of the 20 class
  // bytes.
  std::string with_zero = line.substr(0, 48) + std::string(kZenkakuZero);
  EXPECT_EQ(CutRaceHeader(with_zero).race_class,
            std::string(kZenkakuZero) + std::string(kManShita));
  RaceHeader shortest = CutRaceHeader(line.substr(0, 19));
  EXPECT_EQ(shortest.race_name, "");
  EXPECT_EQ(shortest.odds_time, "");
}

TEST(CutRaceHeaderTest, RaceNumberIsBytes16And17Only) {
  RaceHeaderFields f;
  f.race_number = " 2";
  std::string line = MakeRaceHeaderLine(f);
  // A cut starting one byte early would take in the 1.
  PutField(line, 14, "71");  // digits right before the field
  EXPECT_EQ(CutRaceHeader(line).race_number, 2.0f);
}

}  // namespace
}  // namespace torvik2pat
