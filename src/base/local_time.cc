#include "base/local_time.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace torvik2pat {

std::string LocalTimestamp(std::int64_t ms_since_epoch, int utc_offset_minutes) {
  const std::int64_t local_ms = ms_since_epoch + std::int64_t{utc_offset_minutes} * 60000;
  std::int64_t seconds = local_ms / 1000;
  std::int64_t ms = local_ms % 1000;
  if (ms < 0) {
    ms += 1000;
    --seconds;
  }
  const auto time = static_cast<std::time_t>(seconds);
  std::tm fields{};
  ::gmtime_r(&time, &fields);
  const int offset = std::abs(utc_offset_minutes);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d",
                fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour,
                fields.tm_min, fields.tm_sec, static_cast<int>(ms),
                utc_offset_minutes < 0 ? '-' : '+', offset / 60, offset % 60);
  return text;
}

}  // namespace torvik2pat
