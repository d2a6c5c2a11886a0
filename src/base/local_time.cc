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
  if (rest < 0) {
    rest += 1000;
    --seconds;
  }
  if (ms != nullptr) *ms = static_cast<int>(rest);
  const auto time = static_cast<std::time_t>(seconds);
  std::tm fields{};
  ::gmtime_r(&time, &fields);
  return fields;
}

}  // namespace

std::string LocalTimestamp(std::int64_t ms_since_epoch, int utc_offset_minutes) {
  int ms = 0;
  const std::tm fields = LocalFields(ms_since_epoch, utc_offset_minutes, &ms);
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
