// What the two target files share: their names, file 3 and the 128-byte
// header.
#ifndef TORVIK2PAT_TARGET_TARGET_FILE_H_
#define TORVIK2PAT_TARGET_TARGET_FILE_H_

#include <string>
#include <string_view>

#include "run/run.h"

namespace torvik2pat {

// The two-digit code of a racecourse: 札幌 "01", 函館 "02", 福島 "03",
// 新潟 "04", 東京 "05", 中山 "06", 中京 "07", 京都 "08", 阪神 "09",
// 小倉 "10"; the empty text for any other 4 bytes.
std::string CourseCode(std::string_view course);

// The race number as it stands in file names: rounded half away from zero to
// a whole number; 0 to 9 as "0" and the digit, 10 and more as their digits,
// a negative number as "-" and its digits.
std::string RaceNumberText(float race_number);

// prefix + CourseCode + Day + RaceNumberText + ".jra", from run.race_header:
// "zo-" + "06" + "5" + "11" + ".jra" for race 11 of day 5 at 中山.
std::string MakeTargetFileName(Run& run, std::string_view prefix);

// Opens the target file `name` as file 3 (run.target). The file takes its
// name, replacing any older one, only when the writer closes it complete.
// Raises RunError: 55 while file 3 is open, 64 for a name holding "/", "\" or
// a control byte, or the number of the system's failure (70 permission
// denied, 61 disk full, ...).
void OpenTargetFile(Run& run, const std::string& name);

// The 128 bytes of the target header: today's yymmdd (from "yyyy-mm-dd"),
// "TORVIKodds", Course, Meeting, Day, two spaces, RaceNumber by "##", "0" when
// OddsTime holds "現在" else "1", the hour (OddsTime bytes 1-2) and minute
// (bytes 4-5), RaceName in 28 bytes, RaceClass in 24 bytes and the caption.
// A field shorter than its width (a short race header line) is filled with
// spaces, so every field keeps its offset.
std::string TargetHeader(const RaceHeader& header, std::string_view today);

// Appends TargetHeader of run.race_header and the console's date to file 3.
// Raises RunError as TargetStream::Write does (61 for a full disk).
void WriteTargetHeader(Run& run);

// A pair's field of a target file body from its list entry: the number by
// `picture` when it is above 0, else the scratch mark when the entry's text is
// exactly `scratch`, else spaces; as wide as the picture either way.
std::string FormatPairField(const OddsEntry& entry, std::string_view picture,
                            std::string_view scratch);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_TARGET_TARGET_FILE_H_
