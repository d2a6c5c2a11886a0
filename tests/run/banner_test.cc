/*
 * Checks the two parts of a race's banner: its Shift-JIS text, built from the header's meeting,
 * course, day and race number, and its color, chosen by racecourse alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/texts.h"
#include "console/console.h"
#include "odds/race_header.h"
#include "run/screens.h"

namespace torvik2pat {
namespace {

TEST(BannerTextTest, MeetingCourseDayAndRaceNumber) {
  RaceHeader h;
  h.meeting = "3";
  h.course = std::string(kTokyo);
  h.day = "5";
  h.race_number = 11;
  // 「第3回東京5日目 11 R」
  EXPECT_EQ(BannerText(h),
            "\x81\x75\x91\xE6"
            "3\x89\xF1\x93\x8C\x8B\x9E"
            "5\x93\xFA\x96\xDA 11 R\x81\x76");
  // The race number rounded, right-aligned in two characters.
  struct {
    // Halves round away from zero here, so 2.5 shows 3, where rounding to even would give 2. -0.4
    // shows 0 without a sign, and 99.5 becomes 100 and widens the field.
    float race_number;
    const char* shown;
  } numbers[] = {{9, "  9 R"},     {0, "  0 R"},      {2.5f, "  3 R"},  {12, " 12 R"},
                 {99.4f, " 99 R"}, {99.5f, " 100 R"}, {-0.4f, "  0 R"}, {-1, " -1 R"}};
  for (const auto& c : numbers) {
    h.race_number = c.race_number;
    // "日目" then the number.
    EXPECT_NE(BannerText(h).find(std::string("\x93\xFA\x96\xDA") + c.shown), std::string::npos)
        << c.race_number;
  }
}

TEST(BannerColorTest, ByRacecourse) {
  struct {
    std::string_view course;
    int color;
  } colours[] = {{kNakayama, kYellow},  {kTokyo, kYellow}, {kNiigata, kYellow},
                 {kFukushima, kYellow}, {kHanshin, kCyan}, {kKyoto, kCyan},
                 {kKokura, kCyan},      {kChukyo, kCyan},  {kSapporo, kGreen},
                 {kHakodate, kGreen},   {"    ", kGreen},  {"", kGreen}};
  // Blank and empty courses share green with Sapporo and Hakodate, so a header cut without a
  // course still gets a color.
  for (const auto& c : colours) EXPECT_EQ(BannerColor(c.course), c.color) << c.course;
}

}  // namespace
}  // namespace torvik2pat
