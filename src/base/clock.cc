#include "base/clock.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string_view>

#include "base/system.h"

namespace torvik2pat {

namespace {

// The fields of the moment's local time.
std::tm LocalFields(const ClockTime& time) {
  // Whole seconds, rounded down also before the epoch.
  std::int64_t seconds = time.ms_since_epoch / 1000;
  if (time.ms_since_epoch % 1000 < 0) --seconds;
  const std::int64_t local = seconds + std::int64_t{time.utc_offset_minutes} * 60;
  // The civil date of a count of days since 1970-01-01, by the proleptic
  // Gregorian calendar, on every platform (Windows' gmtime takes no moment
  // before the epoch).
  std::int64_t days = local / 86400;
  std::int64_t second_of_day = local % 86400;
  if (second_of_day < 0) {
    second_of_day += 86400;
    --days;
  }
  const std::int64_t shifted = days + 719468;
  const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
  const std::int64_t day_of_era = shifted - era * 146097;
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t month_index = (5 * day_of_year + 2) / 153;  // March is 0
  const std::int64_t month = month_index < 10 ? month_index + 3 : month_index - 9;
  const std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  std::tm fields{};
  fields.tm_year = static_cast<int>(year - 1900);
  fields.tm_mon = static_cast<int>(month - 1);
  fields.tm_mday = static_cast<int>(day_of_year - (153 * month_index + 2) / 5 + 1);
  fields.tm_hour = static_cast<int>(second_of_day / 3600);
  fields.tm_min = static_cast<int>(second_of_day / 60 % 60);
  fields.tm_sec = static_cast<int>(second_of_day % 60);
  fields.tm_wday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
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
  return {std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count(),
          UtcOffsetMinutes(seconds)};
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
