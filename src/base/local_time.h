// Moments as a person reads them: in the local time of a recorded UTC
// offset, whatever the zone of the machine that reads them.
#ifndef TORVIK2PAT_BASE_LOCAL_TIME_H_
#define TORVIK2PAT_BASE_LOCAL_TIME_H_

#include <cstdint>
#include <string>

namespace torvik2pat {

// "2024-03-05T10:31:02.125+09:00": the moment in the local time of the offset.
std::string LocalTimestamp(std::int64_t ms_since_epoch, int utc_offset_minutes);

// "2024-03-05" and "10:31:02" of the same.
std::string LocalDate(std::int64_t ms_since_epoch, int utc_offset_minutes);
std::string LocalClockTime(std::int64_t ms_since_epoch, int utc_offset_minutes);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BASE_LOCAL_TIME_H_
