// The "zo-" target file of a race: bracket-quinella, win and place odds.
#ifndef TORVIK2PAT_FILES_BRACKET_WIN_PLACE_FILE_H_
#define TORVIK2PAT_FILES_BRACKET_WIN_PLACE_FILE_H_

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
struct BracketWinPlaceContents {
  float runner_count = 0;
  std::array<OddsEntry, kBracketPairs + 1> bracket_list;
  std::array<float, kHorses + 1> win_odds{};
  std::array<float, kHorses + 1> place_odds_low{};
  std::array<float, kHorses + 1> place_odds_high{};
  std::array<FieldText, kHorses + 1> win_odds_text;
};

// The 711 bytes of the file: the target header of `header` and `today`, 26
// spaces, RunnerCount by "##", the 36 bracket fields of 5 bytes from
// tables.bracket_list, the 17-byte records of horses 1 to 18 and 69 spaces.
//
// A bracket field is the entry's number by "###.#" when above 0, " ﾄﾘｹｼ" when
// the text is exactly that, else 5 spaces. A horse record is the horse number
// by "##" and win, place-low and place-high odds by "###.#" when the win odds
// are above 0; the number and " ﾄﾘｹｼ ﾄﾘｹｼ ﾄﾘｹｼ" when the win text is " ﾄﾘｹｼ";
// else 17 spaces. Values too wide for their picture go to *too_wide.
//
// Clears what it has written: bracket_list numbers to 0 and texts to empty,
// win_odds, win_odds_text, place_odds_low and place_odds_high of horses 1-18.
// Leaves the matrix, the parsed tables and runner_count.
//
// The same as MakeBracketWinPlaceFile(TargetHeader(header, today), contents)
// of the contents TakeBracketWinPlaceContents takes, and FindTooWideValues
// of them.
std::string BuildBracketWinPlaceFile(const RaceHeader& header, RaceOddsTables& tables,
                                     std::string_view today, std::vector<TooWideValue>* too_wide);

// Copies what the file takes from `tables` and clears it there, as
// BuildBracketWinPlaceFile does.
void TakeBracketWinPlaceContents(RaceOddsTables& tables, BracketWinPlaceContents* contents);

// The file's bytes from the 128 bytes of its target header and its contents.
std::string MakeBracketWinPlaceFile(std::string_view header,
                                    const BracketWinPlaceContents& contents);

// Adds the values of the contents too wide for their picture to *too_wide,
// in the order of their fields in the file, each with the bytes the file
// holds for it.
void FindTooWideValues(const BracketWinPlaceContents& contents,
                       std::vector<TooWideValue>* too_wide);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_FILES_BRACKET_WIN_PLACE_FILE_H_
