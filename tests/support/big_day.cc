/*
 * Splits the sample into lines once, then appends the whole list once per day byte, restamping
 * only race header lines.
 */
#include "support/big_day.h"

#include <vector>

#include "odds/race_header.h"
#include "support/scratch_folder.h"

namespace torvik2pat {

std::string BigDay(const std::filesystem::path& sample_day) {
  std::string sample = ReadWholeFile(sample_day);
  while (sample.ends_with('\x1A')) sample.pop_back();  // the end mark
  std::vector<std::string> lines;
  for (size_t from = 0;;) {
    const size_t end = sample.find("\r\n", from);
    // With no CR LF left, end is npos and substr clips the count to the remaining text, which is
    // empty after a final CR LF.
    lines.push_back(sample.substr(from, end - from));
    if (end == std::string::npos) break;
    from = end + 2;
  }
  std::string day;
  for (char day_byte : std::string("0123456789ABCDEFGHIJKLMN")) {
    for (std::string line : lines) {
      if (IsRaceHeaderLine(line)) line[9] = day_byte;
      day += line + "\r\n";
    }
  }
  return day;
}

}  // namespace torvik2pat
