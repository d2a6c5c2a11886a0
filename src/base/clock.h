// The program's one clock: the date of the target headers and every moment
// the program writes (the time of a version line, the commit time in the
// odds history).
#ifndef TORVIK2PAT_BASE_CLOCK_H_
#define TORVIK2PAT_BASE_CLOCK_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace torvik2pat {

// A moment, and the local time's offset from UTC at it.
struct ClockTime {
  std::int64_t ms_since_epoch = 0;  // UTC
  int utc_offset_minutes = 0;       // +540 for Japan
};

class Clock {
 public:
  virtual ~Clock() = default;
  // The moment of the call.
  virtual ClockTime Now() = 0;
  // The date of the target headers as the 10 bytes "yyyy-mm-dd": the local
  // date now, unless the clock's date is fixed.
  virtual std::string TodayText() = 0;
};

// The system's time; the local date of each call, or always `date` when it
// is given (the --date of a command).
class SystemClock : public Clock {
 public:
  explicit SystemClock(std::optional<std::string> date = std::nullopt) : date_(std::move(date)) {}
  ClockTime Now() override;
  std::string TodayText() override;

 private:
  std::optional<std::string> date_;
};

// Always the same date and moment.
class FixedClock : public Clock {
 public:
  explicit FixedClock(std::string date, ClockTime now = {}) : date_(std::move(date)), now_(now) {}
  ClockTime Now() override { return now_; }
  std::string TodayText() override { return date_; }

 private:
  std::string date_;
  ClockTime now_;
};

// True when `text` is a real date written "yyyy-mm-dd": four, two and two
// digits, a month from 01 to 12 and a day that the month has (29 February
// only in a leap year).
bool IsCalendarDate(std::string_view text);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BASE_CLOCK_H_
