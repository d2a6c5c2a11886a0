#include "run/race_header.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "run/fields.h"
#include "base/texts.h"
#include "run/screen_texts.h"
#include "support/source_lines.h"

namespace torvik2pat {
namespace {

TEST(FindTextTest, FirstBytePositionOrZero) {
  struct {
    std::string text, pattern;
    int expected;
  } cases[] = {
      {"abc", "b", 2},
      {"abcabc", "c", 3},
      {"abc", "x", 0},
      {"", "a", 0},
      {"a-\x82\x50-", std::string(kBlockMarker), 2},
      // Bytes, not characters: "Ｒ" found across two other characters, on the
      // second byte of the first one ("ｂＲ" ... here "\x82\x82\x71").
      {"\x82\x82\x71", std::string(kRaceMark), 2},
  };
  for (const auto& c : cases) EXPECT_EQ(FindText(c.text, c.pattern), c.expected) << c.text;
}

TEST(IsRaceHeaderLineTest, FirstRAtByteEighteen) {
  const std::string r(kRaceMark);
  EXPECT_TRUE(IsRaceHeaderLine(std::string(17, ' ') + r));
  EXPECT_FALSE(IsRaceHeaderLine(std::string(16, ' ') + r));
  EXPECT_FALSE(IsRaceHeaderLine(std::string(18, ' ') + r));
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
  std::string with_zero = line.substr(0, 48) + std::string(kZenkakuZero);
  EXPECT_EQ(CutRaceHeader(with_zero).race_class,
            std::string(kZenkakuZero) + std::string(kManShita));
  RaceHeader shortest = CutRaceHeader(line.substr(0, 19));
  EXPECT_EQ(shortest.race_name, "");
  EXPECT_EQ(shortest.odds_time, "");
}

TEST(BannerTest, TextAndColour) {
  RaceHeader h;
  h.meeting = "3";
  h.course = kTokyo;
  h.day = "5";
  h.race_number = 11;
  // 「第3回東京5日目 11 R」
  EXPECT_EQ(BannerText(h),
            "\x81\x75\x91\xE6"
            "3\x89\xF1\x93\x8C\x8B\x9E"
            "5\x93\xFA\x96\xDA 11 R\x81\x76");
  h.race_number = 9;
  EXPECT_NE(BannerText(h).find("\xDA  9 R"), std::string::npos);
  h.race_number = 0;
  EXPECT_NE(BannerText(h).find("\xDA  0 R"), std::string::npos);
  h.race_number = 2.5f;
  EXPECT_NE(BannerText(h).find("\xDA  3 R"), std::string::npos);

  struct {
    std::string_view course;
    int color;
  } colours[] = {{kNakayama, kYellow},  {kTokyo, kYellow}, {kNiigata, kYellow},
                 {kFukushima, kYellow}, {kHanshin, kCyan}, {kKyoto, kCyan},
                 {kKokura, kCyan},      {kChukyo, kCyan},  {kSapporo, kGreen},
                 {kHakodate, kGreen},   {"    ", kGreen}};
  for (const auto& c : colours) EXPECT_EQ(BannerColor(c.course), c.color);
}

}  // namespace
}  // namespace torvik2pat
