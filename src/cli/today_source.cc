/*
 * Names the day's odds file and wraps a folder watcher's waits in short sleeps, looking at the
 * date before each one.
 */
#include "cli/today_source.h"

#include <algorithm>
#include <cstdint>

#include "base/file_system.h"

namespace torvik2pat {

std::string TodaysSourcePath(const std::string& folder, const std::string& date) {
  const std::string name = "nif" + date.substr(5, 2) + date.substr(8, 2) + ".jra";
  if (folder.empty() || folder == ".") return name;
  return EndsWithPathSeparator(folder) ? folder + name : folder + "/" + name;
}

int MillisecondsToMidnight(const ClockTime& now) {
  constexpr std::int64_t kDayMs = 24 * 60 * 60 * 1000;
  const std::int64_t local = now.ms_since_epoch + std::int64_t{now.utc_offset_minutes} * 60 * 1000;
  // The second remainder serves times before the epoch: -1 becomes kDayMs - 1, which leaves 1 ms
  // to midnight.
  const std::int64_t into_day = ((local % kDayMs) + kDayMs) % kDayMs;
  return static_cast<int>(std::max<std::int64_t>(kDayMs - into_day, 1));
}

void DayWatcher::CheckDay() {
  if (clock_.TodayText() != date_) throw DayEnded{};
}

int DayWatcher::Wait(std::vector<FolderEvent>* events) {
  for (;;) {
    CheckDay();
    const int sleep = std::min(MillisecondsToMidnight(clock_.Now()), kLongestDaySleepMs);
    if (const int err = watcher_.WaitAtMost(sleep, events); err != 0) return err;
    // Events are handed over even if midnight passed during the sleep; the next call then raises
    // DayEnded. Without events the loop checks the date again.
    if (!events->empty()) return 0;
  }
}

int DayWatcher::WaitAtMost(int milliseconds, std::vector<FolderEvent>* events) {
  // A wait that ends without events took all the time it was given.
  for (int left = milliseconds;;) {
    CheckDay();
    // Far from midnight, a wait of 150000 ms becomes sleeps of 60000, 60000 and 30000.
    const int sleep = std::min({left, MillisecondsToMidnight(clock_.Now()), kLongestDaySleepMs});
    if (const int err = watcher_.WaitAtMost(sleep, events); err != 0) return err;
    left -= sleep;
    if (!events->empty() || left <= 0) return 0;
  }
}

}  // namespace torvik2pat
