// The "uo-" target file of a race: quinella odds of the 153 horse pairs.
#ifndef TORVIK2PAT_FILES_QUINELLA_FILE_H_
#define TORVIK2PAT_FILES_QUINELLA_FILE_H_

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "files/target_file.h"
#include "odds/race_header.h"
#include "odds/race_odds_tables.h"

namespace torvik2pat {

// What the file takes from the race tables, copied out of them: the file
// follows from these and its header alone, so it can be made later (on
// another thread) while the tables go on to the next block.
struct QuinellaContents {
  float runner_count = 0;
  std::array<OddsEntry, kHorsePairs + 1> quinella_list;
};

// The 1062 bytes of the file: the target header of `header` and `today`, 13
// spaces, RunnerCount by "##", the 153 quinella fields of 6 bytes from
// tables.quinella_list and one space. A field is the entry's number by
// "####.#" when above 0, "  ﾄﾘｹｼ" when the text is exactly that, else 6
// spaces. Values too wide for their picture go to *too_wide.
//
// Sets the numbers of quinella_list to 0; their texts, the matrix and
// runner_count stay.
//
// The same as MakeQuinellaFile(TargetHeader(header, today), contents) of the
// contents TakeQuinellaContents takes, and FindTooWideValues of them.
std::string BuildQuinellaFile(const RaceHeader& header, RaceOddsTables& tables,
                              std::string_view today, std::vector<TooWideValue>* too_wide);

// Copies what the file takes from `tables` and clears it there, as
// BuildQuinellaFile does.
void TakeQuinellaContents(RaceOddsTables& tables, QuinellaContents* contents);

// The file's bytes from the 128 bytes of its target header and its contents.
std::string MakeQuinellaFile(std::string_view header, const QuinellaContents& contents);

// Adds the values of the contents too wide for their picture to *too_wide,
// in the order of their fields in the file, each with the bytes the file
// holds for it.
void FindTooWideValues(const QuinellaContents& contents, std::vector<TooWideValue>* too_wide);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_FILES_QUINELLA_FILE_H_
