// `watch --today`: the day's file name, and the waits that end at
// midnight, under a clock and a folder watcher of the test's own.
#include "cli/today_source.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/local_time.h"

namespace torvik2pat {
namespace {

using testing::ElementsAre;

// A separator is added only where the folder lacks one, and "." and the empty folder both give the
// bare name. The year of the date plays no part in the name.
TEST(TodaySourceTest, TheFileOfTheDate) {
  struct Case {
    const char* folder;
    const char* date;
    const char* path;
  } cases[] = {
      {"odds", "2024-12-24", "odds/nif1224.jra"},
      {"odds/", "2025-01-05", "odds/nif0105.jra"},
      {".", "2024-12-24", "nif1224.jra"},
      {"", "2024-12-24", "nif1224.jra"},
      {"/srv/odds", "2024-02-29", "/srv/odds/nif0229.jra"},
#ifdef _WIN32
      {"C:\\race\\", "2024-12-24", "C:\\race\\nif1224.jra"},
#endif
  };
  for (const Case& c : cases) EXPECT_EQ(TodaysSourcePath(c.folder, c.date), c.path) << c.path;
}

// 2024-12-24 00:00:00 in Japan (+09:00), in milliseconds since the epoch.
constexpr std::int64_t kChristmasEveJst = 1734966000000;
constexpr std::int64_t kHourMs = 60 * 60 * 1000;

// The offset decides where the day ends: the same moment leaves 24 hours at +09:00 but 9 hours in
// UTC. One millisecond before the epoch must leave 1, which a remainder that keeps its negative
// sign would get wrong.
TEST(TodaySourceTest, MillisecondsToMidnight) {
  struct Case {
    ClockTime now;
    int left;
  } cases[] = {
      {{kChristmasEveJst, 540}, 24 * 3600 * 1000},
      {{kChristmasEveJst + 23 * kHourMs + 59 * 60 * 1000 + 30 * 1000, 540}, 30 * 1000},
      {{kChristmasEveJst + 24 * kHourMs - 1, 540}, 1},
      // The same moment is 15:00 in UTC.
      {{kChristmasEveJst, 0}, 9 * 3600 * 1000},
      {{-1, 0}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(MillisecondsToMidnight(c.now), c.left) << c.left;
}

// A clock that moves only when the watcher below sleeps.
class TestClock : public Clock {
 public:
  ClockTime Now() override { return now; }
  std::string TodayText() override { return LocalDate(now.ms_since_epoch, now.utc_offset_minutes); }
  ClockTime now{kChristmasEveJst, 540};
};

// Sleeps on the test clock; hands out an event after `events_after` ms.
class TestWatcher : public FolderWatcher {
 public:
  // Keeps a reference to the clock, so the clock must be declared before the watcher in each test.
  explicit TestWatcher(TestClock& clock) : clock_(clock) {}
  int Watch(const std::string&, WatchedChanges) override { return 0; }
  // Fails the test when reached: a wait without a limit could sleep past midnight.
  int Wait(std::vector<FolderEvent>*) override {
    ADD_FAILURE() << "an unbounded wait";
    return 0;
  }
  // Records the length asked for, then moves the clock instead of sleeping. An event that is due
  // within the wait moves it only as far as the event.
  int WaitAtMost(int milliseconds, std::vector<FolderEvent>* events) override {
    sleeps.push_back(milliseconds);
    events->clear();
    if (events_after >= 0 && events_after <= milliseconds) {
      clock_.now.ms_since_epoch += events_after;
      events->push_back({FolderChange::kClosed, "odds", "nif1224.jra"});
      // Each event is handed out once; -1 means none is planned.
      events_after = -1;
      return 0;
    }
    // The countdown goes on over several waits: 70000 less a wait of 60000 leaves 10000 for the
    // next.
    if (events_after >= 0) events_after -= milliseconds;
    clock_.now.ms_since_epoch += milliseconds;
    return 0;
  }
  int Poll(std::vector<FolderEvent>* events) override {
    events->clear();
    return 0;
  }
  std::vector<int> sleeps;
  int events_after = -1;

 private:
  TestClock& clock_;
};

// From 23:58:30 there are 90 seconds left, so one full minute and a shorter wait of 30 seconds
// reach midnight exactly, where DayEnded is thrown.
TEST(DayWatcherTest, AWaitEndsWithTheDay) {
  TestClock clock;
  clock.now.ms_since_epoch += 23 * kHourMs + 58 * 60 * 1000 + 30 * 1000;  // 23:58:30
  TestWatcher watcher(clock);
  DayWatcher day(watcher, clock, "2024-12-24");
  std::vector<FolderEvent> events;
  EXPECT_THROW(day.Wait(&events), DayEnded);
  // Woken each minute at the most, and at midnight.
  EXPECT_THAT(watcher.sleeps, ElementsAre(60000, 30000));
  EXPECT_EQ(LocalClockTime(clock.now.ms_since_epoch, clock.now.utc_offset_minutes), "00:00:00");
  // The next day's watcher waits on.
  DayWatcher next(watcher, clock, "2024-12-25");
  // The clock now stands at the first moment of 25 December, which must count as inside that day
  // and not as its end.
  watcher.events_after = 1500;
  ASSERT_EQ(next.Wait(&events), 0);
  EXPECT_EQ(events.size(), 1u);
}

// Long waits are cut into minutes, with the remainder last: 150000 is 60000, 60000 and 30000.
TEST(DayWatcherTest, AWaitForAWhileTakesItAllUnlessTheDayEnds) {
  TestClock clock;
  TestWatcher watcher(clock);
  DayWatcher day(watcher, clock, "2024-12-24");
  std::vector<FolderEvent> events;
  ASSERT_EQ(day.WaitAtMost(150000, &events), 0);
  EXPECT_TRUE(events.empty());
  EXPECT_THAT(watcher.sleeps, ElementsAre(60000, 60000, 30000));

  watcher.sleeps.clear();
  watcher.events_after = 70000;
  ASSERT_EQ(day.WaitAtMost(150000, &events), 0);
  EXPECT_EQ(events.size(), 1u);
  // The second entry is the length asked for, although the event came 10000 ms into it.
  EXPECT_THAT(watcher.sleeps, ElementsAre(60000, 60000));

  clock.now.ms_since_epoch = kChristmasEveJst + 24 * kHourMs - 1000;  // 23:59:59
  watcher.sleeps.clear();
  // Only 1000 ms of the day are left, so the wait is cut to that and the day's end wins over the
  // 5000 asked for.
  EXPECT_THROW(day.WaitAtMost(5000, &events), DayEnded);
  EXPECT_THAT(watcher.sleeps, ElementsAre(1000));
}

}  // namespace
}  // namespace torvik2pat
