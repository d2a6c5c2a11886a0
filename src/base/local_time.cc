/*
 * Turns milliseconds since the epoch and a UTC offset in minutes into date and time text. The
 * three public functions share LocalFields, which adds the offset first and then finds the
 * calendar fields by integer arithmetic alone. They differ only in which fields they print.
 */
#include "base/local_time.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace torvik2pat {
namespace {

// The fields of the moment's local time, and its milliseconds.
std::tm LocalFields(std::int64_t ms_since_epoch, int utc_offset_minutes, int* ms = nullptr) {
  const std::int64_t local_ms = ms_since_epoch + std::int64_t{utc_offset_minutes} * 60000;
  std::int64_t seconds = local_ms / 1000;
  std::int64_t rest = local_ms % 1000;
  // Division rounds toward zero, so a negative remainder borrows from the next unit: -1 ms becomes
  // second -1 with 999 ms, and further down day -1 with second 86399, which is 23:59:59 on
  // 1969-12-31.
  if (rest < 0) {
    rest += 1000;
    --seconds;
  }
  if (ms != nullptr) *ms = static_cast<int>(rest);
  // The civil date of a count of days since 1970-01-01, by the proleptic
  // Gregorian calendar, the same on every platform (Windows' gmtime takes
  // no moment before the epoch).
  std::int64_t days = seconds / 86400;
  std::int64_t second_of_day = seconds % 86400;
  if (second_of_day < 0) {
    second_of_day += 86400;
    --days;
  }
  // Counting days from 1 March of year 0 puts the leap day last in its year. An era is 400 years
  // or 146097 days; the 146096 below makes negative counts round down, so -1 falls in era -1.
  const std::int64_t shifted = days + 719468;
  const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
  const std::int64_t day_of_era = shifted - era * 146097;
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // For 1970-01-01 day_of_year is 306, so month_index is 1532 / 153 = 10, which is January, and
  // the year goes up by one.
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
  return fields;
}

}  // namespace

std::string LocalTimestamp(std::int64_t ms_since_epoch, int utc_offset_minutes) {
  int ms = 0;
  const std::tm fields = LocalFields(ms_since_epoch, utc_offset_minutes, &ms);
  // The sign is printed apart from the digits, as -30 / 60 is 0 and would lose it. An offset of
  // -210 gives "-03:30".
  const int offset = std::abs(utc_offset_minutes);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d",
                fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour,
                fields.tm_min, fields.tm_sec, ms, utc_offset_minutes < 0 ? '-' : '+', offset / 60,
                offset % 60);
  return text;
}

std::string LocalDate(std::int64_t ms_since_epoch, int utc_offset_minutes) {
  const std::tm fields = LocalFields(ms_since_epoch, utc_offset_minutes);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", fields.tm_year + 1900, fields.tm_mon + 1,
                fields.tm_mday);
  return text;
}

std::string LocalClockTime(std::int64_t ms_since_epoch, int utc_offset_minutes) {
  const std::tm fields = LocalFields(ms_since_epoch, utc_offset_minutes);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", fields.tm_hour, fields.tm_min, fields.tm_sec);
  return text;
}

}  // namespace torvik2pat
