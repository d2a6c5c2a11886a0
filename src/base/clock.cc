/*
 * Reads the system clock for the current moment and its UTC offset, turns the two into the local
 * date unless a fixed date was given, and tests whether a written date exists in the calendar.
 */
#include "base/clock.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string_view>

#include "base/local_time.h"
#include "base/system.h"

namespace torvik2pat {

ClockTime SystemClock::Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  return {std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count(),
          UtcOffsetMinutes(seconds)};
}

std::string SystemClock::TodayText() {
  if (date_) return *date_;
  const ClockTime now = Now();
  return LocalDate(now.ms_since_epoch, now.utc_offset_minutes);
}

bool IsCalendarDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  // number() below subtracts '0' without a check of its own, so the eight digit places are tested
  // first.
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  auto number = [&](size_t at, size_t length) {
    int value = 0;
    for (size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  const int year = number(0, 4);
  const int month = number(5, 2);
  const int day = number(8, 2);
  if (month < 1 || month > 12 || day < 1) return false;
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 1900 divides by 100 but not by 400, so 1900-02-29 is measured against 28 and refused;
  // 2000-02-29 passes.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

}  // namespace torvik2pat
