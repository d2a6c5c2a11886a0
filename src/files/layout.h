// The layout of the two target files: the offset and width of every field,
// from the start of the file, and the picture it is written by. The writers
// place their fields by these, and so does anything that reads the files
// back.
#ifndef TORVIK2PAT_FILES_LAYOUT_H_
#define TORVIK2PAT_FILES_LAYOUT_H_

#include <string_view>

#include "odds/race_odds_tables.h"

namespace torvik2pat {

struct FieldLayout {
  int offset = 0;
  int width = 0;
};

// The pictures of the number fields.
inline constexpr std::string_view kCountPicture = "##";
inline constexpr std::string_view kBracketOddsPicture = "###.#";
inline constexpr std::string_view kQuinellaOddsPicture = "####.#";
// The text pictures of the race name and class.
inline constexpr std::string_view kRaceNamePicture = "&                          &";
inline constexpr std::string_view kRaceClassPicture = "&                      &";

// The 128-byte header that both files begin with.
namespace header_layout {
inline constexpr FieldLayout kYear{0, 2};         // yy of today's date
inline constexpr FieldLayout kMonth{2, 2};        // mm
inline constexpr FieldLayout kDayOfMonth{4, 2};   // dd
inline constexpr FieldLayout kOddsMark{6, 10};    // "TORVIKodds"
inline constexpr FieldLayout kCourse{16, 4};      // as cut
inline constexpr FieldLayout kMeeting{20, 1};     // as cut
inline constexpr FieldLayout kDay{21, 1};         // as cut
inline constexpr FieldLayout kGap{22, 2};         // two spaces
inline constexpr FieldLayout kRaceNumber{24, 2};  // by kCountPicture
inline constexpr FieldLayout kTimeFlag{26, 1};    // "0" when the odds time holds "現在", else "1"
inline constexpr FieldLayout kHour{27, 2};        // odds time bytes 1-2
inline constexpr FieldLayout kMinute{29, 2};      // odds time bytes 4-5
inline constexpr FieldLayout kRaceName{31, 28};   // by kRaceNamePicture
inline constexpr FieldLayout kRaceClass{59, 24};  // by kRaceClassPicture
inline constexpr FieldLayout kCaption{83, 45};    // kHeaderCaption
inline constexpr int kSize = 128;
}  // namespace header_layout

// The "zo-" file: bracket-quinella, win and place odds.
namespace bracket_win_place_layout {
inline constexpr FieldLayout kLeadingSpaces{128, 26};
inline constexpr FieldLayout kRunnerCount{154, 2};  // by kCountPicture
inline constexpr int kBracketFields = kBracketPairs;
// Bracket field n (1-36): entry n of the bracket list (its pair
// BracketPairOfEntry(n)), by kBracketOddsPicture.
constexpr FieldLayout BracketField(int n) { return {156 + 5 * (n - 1), 5}; }
inline constexpr int kHorseRecords = kHorses;
// The 17-byte record of horse i (1-18).
constexpr FieldLayout HorseRecord(int i) { return {336 + 17 * (i - 1), 17}; }
// Within a horse record, from its start.
inline constexpr FieldLayout kHorseNumber{0, 2};     // by kCountPicture
inline constexpr FieldLayout kWinOdds{2, 5};         // by kBracketOddsPicture
inline constexpr FieldLayout kPlaceOddsLow{7, 5};    // by kBracketOddsPicture
inline constexpr FieldLayout kPlaceOddsHigh{12, 5};  // by kBracketOddsPicture
inline constexpr FieldLayout kScratchMarks{2, 15};   // " ﾄﾘｹｼ ﾄﾘｹｼ ﾄﾘｹｼ"
inline constexpr FieldLayout kTrailingSpaces{642, 69};
inline constexpr int kSize = 711;
}  // namespace bracket_win_place_layout

// The "uo-" file: quinella odds of the 153 horse pairs.
namespace quinella_layout {
inline constexpr FieldLayout kLeadingSpaces{128, 13};
inline constexpr FieldLayout kRunnerCount{141, 2};  // by kCountPicture
inline constexpr int kPairFields = kHorsePairs;
// Pair field n (1-153): entry n of the quinella list (its pair
// QuinellaPairOfEntry(n)), by kQuinellaOddsPicture.
constexpr FieldLayout PairField(int n) { return {143 + 6 * (n - 1), 6}; }
inline constexpr FieldLayout kTrailingSpaces{1061, 1};
inline constexpr int kSize = 1062;
}  // namespace quinella_layout

}  // namespace torvik2pat

#endif  // TORVIK2PAT_FILES_LAYOUT_H_
