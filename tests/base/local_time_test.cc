// A moment in the local time of its own offset, whatever the zone of the
// machine: the version line's time, a history row's date and time.
#include "base/local_time.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace torvik2pat {
namespace {

TEST(LocalTimeTest, DateAndClockTimeInTheMomentsOwnOffset) {
  struct {
    std::int64_t ms;
    int offset;
    const char* date;
    const char* clock;
  } cases[] = {
      {1735003862125, 540, "2024-12-24", "10:31:02"},
      {1735003862999, 0, "2024-12-24", "01:31:02"},
      {1735003862125, -330, "2024-12-23", "20:01:02"},
      {1735052399000, 540, "2024-12-24", "23:59:59"},
      {1735052400000, 540, "2024-12-25", "00:00:00"},
      {-1, 0, "1969-12-31", "23:59:59"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LocalDate(c.ms, c.offset), c.date) << c.ms;
    EXPECT_EQ(LocalClockTime(c.ms, c.offset), c.clock) << c.ms;
    // The same moment as the timestamp shows it.
    EXPECT_EQ(LocalTimestamp(c.ms, c.offset).substr(0, 19), std::string(c.date) + "T" + c.clock)
        << c.ms;
  }
}

}  // namespace
}  // namespace torvik2pat
