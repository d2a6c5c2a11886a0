// Where the date of the target headers comes from.
#ifndef TORVIK2PAT_BASE_CLOCK_H_
#define TORVIK2PAT_BASE_CLOCK_H_

#include <string>

namespace torvik2pat {

class Clock {
 public:
  virtual ~Clock() = default;
  // The date as the 10 bytes "yyyy-mm-dd".
  virtual std::string TodayText() = 0;
};

// The local date at the moment of each call.
class SystemClock : public Clock {
 public:
  std::string TodayText() override;
};

// Always the same date.
class FixedClock : public Clock {
 public:
  explicit FixedClock(std::string date) : date_(std::move(date)) {}
  std::string TodayText() override { return date_; }

 private:
  std::string date_;
};

// True when `text` is a real date written "yyyy-mm-dd": four, two and two
// digits, a month from 01 to 12 and a day that the month has (29 February
// only in a leap year).
bool IsCalendarDate(std::string_view text);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BASE_CLOCK_H_
