// `watch --today FOLDER`: the odds file of the local date, FOLDER/nifMMDD.jra,
// followed until the date changes, then the next day's.
#ifndef TORVIK2PAT_CLI_TODAY_SOURCE_H_
#define TORVIK2PAT_CLI_TODAY_SOURCE_H_

#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "follow/folder_watcher.h"

namespace torvik2pat {

// The path of the odds file of `date` ("yyyy-mm-dd") in `folder`:
// "FOLDER/nif1224.jra" ("nif1224.jra" for the folder ".").
std::string TodaysSourcePath(const std::string& folder, const std::string& date);

// Raised out of a DayWatcher's waits once its day is over.
struct DayEnded {};

// The clock of one day: the moments of `clock`, the date `date`, so that
// every version of the day's file gets the day's date in its headers.
class DayClock : public Clock {
 public:
  DayClock(Clock& clock, std::string date) : clock_(clock), date_(std::move(date)) {}
  ClockTime Now() override { return clock_.Now(); }
  std::string TodayText() override { return date_; }
  void set_date(std::string date) { date_ = std::move(date); }

 private:
  Clock& clock_;
  std::string date_;
};

// The longest a DayWatcher sleeps before it looks at the clock again (the
// clock may be set or the machine suspended while it sleeps).
inline constexpr int kLongestDaySleepMs = 60 * 1000;

// The milliseconds from `now` to the next local midnight (at least 1).
int MillisecondsToMidnight(const ClockTime& now);

// A folder watcher whose waits end with DayEnded when the local date of
// `clock` is no longer `date`: it wakes at midnight (and at least every
// kLongestDaySleepMs) to look, as a timer would wake it.
class DayWatcher : public FolderWatcher {
 public:
  DayWatcher(FolderWatcher& watcher, Clock& clock, std::string date)
      : watcher_(watcher), clock_(clock), date_(std::move(date)) {}

  int Watch(const std::string& folder, WatchedChanges changes) override {
    return watcher_.Watch(folder, changes);
  }
  int Wait(std::vector<FolderEvent>* events) override;
  int WaitAtMost(int milliseconds, std::vector<FolderEvent>* events) override;
  int Poll(std::vector<FolderEvent>* events) override { return watcher_.Poll(events); }

 private:
  // Raises DayEnded when the day is over.
  void CheckDay();

  FolderWatcher& watcher_;
  Clock& clock_;
  std::string date_;
};

// A DayWatcher that owns the watcher it wraps.
class OwningDayWatcher : public DayWatcher {
 public:
  OwningDayWatcher(std::unique_ptr<FolderWatcher> watcher, Clock& clock, const std::string& day)
      : DayWatcher(*watcher, clock, day), owned_(std::move(watcher)) {}

 private:
  std::unique_ptr<FolderWatcher> owned_;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_TODAY_SOURCE_H_
