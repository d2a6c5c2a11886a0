#include "base/clock.h"

#include <chrono>
#include <ctime>
#include <string_view>

namespace torvik2pat {

namespace {

// The fields of the moment's local time.
std::tm LocalFields(const ClockTime& time) {
  // Whole seconds, rounded down also before the epoch.
  std::int64_t seconds = time.ms_since_epoch / 1000;
  if (time.ms_since_epoch % 1000 < 0) --seconds;
  const std::time_t local = static_cast<std::time_t>(seconds + time.utc_offset_minutes * 60);
  std::tm fields{};
  ::gmtime_r(&local, &fields);
  return fields;
}

std::string Formatted(const ClockTime& time, const char* format) {
  const std::tm fields = LocalFields(time);
  char text[32];
  std::strftime(text, sizeof text, format, &fields);
  return text;
}

}  // namespace

ClockTime SystemClock::Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  return {std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count(),
          static_cast<int>(local.tm_gmtoff / 60)};
}

std::string SystemClock::TodayText() { return date_ ? *date_ : LocalDateText(Now()); }

std::string LocalDateText(const ClockTime& time) { return Formatted(time, "%Y-%m-%d"); }

std::string LocalClockText(const ClockTime& time) { return Formatted(time, "%H:%M:%S"); }

bool IsCalendarDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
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
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

}  // namespace torvik2pat
