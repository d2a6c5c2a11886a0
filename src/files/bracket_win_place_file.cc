#include "files/bracket_win_place_file.h"

#include "base/texts.h"
#include "files/layout.h"

namespace torvik2pat {

std::string BuildBracketWinPlaceFile(const RaceHeader& header, RaceOddsTables& t,
                                     std::string_view today, std::vector<TooWideValue>* too_wide) {
  using namespace bracket_win_place_layout;
  std::string bytes(kSize, ' ');
  PutTargetHeader(bytes, header, today);
  PutNumber(bytes, kRunnerCount, kCountPicture, t.runner_count, too_wide);
  for (int n = 1; n <= kBracketFields; ++n) {
    OddsEntry& entry = t.bracket_list[n];
    PutPairField(bytes, BracketField(n), entry, kBracketOddsPicture, kBracketScratch, too_wide);
    entry.number = 0;
    entry.text.clear();
  }
  for (int i = 1; i <= kHorseRecords; ++i) {
    const int at = HorseRecord(i).offset;
    auto in_record = [at](FieldLayout field) {
      return FieldLayout{at + field.offset, field.width};
    };
    if (t.win_odds[i] > 0) {
      PutNumber(bytes, in_record(kHorseNumber), kCountPicture, static_cast<float>(i), too_wide);
      PutNumber(bytes, in_record(kWinOdds), kBracketOddsPicture, t.win_odds[i], too_wide);
      PutNumber(bytes, in_record(kPlaceOddsLow), kBracketOddsPicture, t.place_odds_low[i],
                too_wide);
      PutNumber(bytes, in_record(kPlaceOddsHigh), kBracketOddsPicture, t.place_odds_high[i],
                too_wide);
    } else if (t.win_odds_text[i] == kBracketScratch) {
      PutNumber(bytes, in_record(kHorseNumber), kCountPicture, static_cast<float>(i), too_wide);
      PutField(bytes, in_record(kScratchMarks), kHorseScratch);
    }
    t.win_odds[i] = 0;
    t.win_odds_text[i].clear();
    t.place_odds_low[i] = 0;
    t.place_odds_high[i] = 0;
  }
  return bytes;
}

}  // namespace torvik2pat
