/*
 * Checks IsCalendarDate and the date texts of the clocks. A table puts real dates, impossible days
 * and bad forms through IsCalendarDate, and the clock test then uses that function to judge what
 * SystemClock gives for today.
 */
#include "base/clock.h"

#include <gtest/gtest.h>

#include <string>

#include "base/local_time.h"

namespace torvik2pat {
namespace {

TEST(IsCalendarDateTest, RealDatesOnly) {
  struct {
    const char* text;
    bool expected;
  } cases[] = {
      {"2024-12-24", true},
      {"2024-01-01", true},
      {"2024-12-31", true},
      {"0000-01-01", true},
      {"9999-12-31", true},
      // 29 February only in a leap year: every 4th, not every 100th, but
      // every 400th.
      {"2024-02-29", true},
      {"2023-02-29", false},
      {"2000-02-29", true},
      {"1900-02-29", false},
      {"2023-02-28", true},
      {"2024-02-30", false},
      {"2024-04-30", true},
      {"2024-04-31", false},
      {"2024-06-31", false},
      {"2024-09-31", false},
      {"2024-11-31", false},
      {"2024-07-31", true},
      {"2024-08-31", true},
      {"2024-01-32", false},
      {"2024-00-10", false},
      {"2024-13-01", false},
      {"2024-01-00", false},
      // Bad forms.
      {"", false},
      {"2024-1-01", false},
      {"24-12-24", false},
      {"2024-12-24 ", false},
      {" 2024-12-24", false},
      {"2024/12/24", false},
      {"2024-12-2x", false},
      {"2024-0a-01", false},
      {"+024-12-24", false},
      {"2024-12-+4", false},
      {"2024-12-24\n", false},
      {"20241224  ", false},
      {"2024--1-24", false},
  };
  // Prints the text on failure, as the loop alone would not tell which row broke.
  for (const auto& c : cases) EXPECT_EQ(IsCalendarDate(c.text), c.expected) << c.text;
}

TEST(ClockTest, TodayTextIsADate) {
  SystemClock system;
  EXPECT_TRUE(IsCalendarDate(system.TodayText())) << system.TodayText();
  const ClockTime now = system.Now();
  // Today is the local date: without the UTC offset the text would be a day off near midnight.
  EXPECT_EQ(system.TodayText(), LocalDate(now.ms_since_epoch, now.utc_offset_minutes));
  FixedClock fixed("2024-03-05");
  EXPECT_EQ(fixed.TodayText(), "2024-03-05");
  // A date given fixes the headers' date, not the moments.
  SystemClock dated("2024-03-05");
  EXPECT_EQ(dated.TodayText(), "2024-03-05");
  // In milliseconds: a count of seconds would be about a thousand times smaller and fail here.
  EXPECT_GT(dated.Now().ms_since_epoch, 1700000000000);
}

}  // namespace
}  // namespace torvik2pat
