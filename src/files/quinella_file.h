// The "uo-" target file of a race: quinella odds of the 153 horse pairs.
#ifndef TORVIK2PAT_FILES_QUINELLA_FILE_H_
#define TORVIK2PAT_FILES_QUINELLA_FILE_H_

#include <string>
#include <string_view>
#include <vector>

#include "files/target_file.h"
#include "odds/race_header.h"
#include "odds/race_odds_tables.h"

namespace torvik2pat {

// The 1062 bytes of the file: the target header of `header` and `today`, 13
// spaces, RunnerCount by "##", the 153 quinella fields of 6 bytes from
// tables.quinella_list and one space. A field is the entry's number by
// "####.#" when above 0, "  ﾄﾘｹｼ" when the text is exactly that, else 6
// spaces. Values too wide for their picture go to *too_wide.
//
// Sets the numbers of quinella_list to 0; their texts, the matrix and
// runner_count stay.
std::string BuildQuinellaFile(const RaceHeader& header, RaceOddsTables& tables,
                              std::string_view today, std::vector<TooWideValue>* too_wide);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_FILES_QUINELLA_FILE_H_
