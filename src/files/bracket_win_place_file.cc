/*
 * Turns a race's bracket, win and place tables into the bytes of a fixed-width target file. The
 * values are first moved out of the race tables into a contents struct, which leaves those table
 * entries blank. Building the bytes and looking for values too wide then both work from that copy,
 * through the same field walk, so the two agree on which fields hold a value.
 */
#include "files/bracket_win_place_file.h"

#include <cstring>

#include "base/texts.h"
#include "files/layout.h"
#include "files/pictures.h"

namespace torvik2pat {
namespace {

using namespace bracket_win_place_layout;

constexpr NumberPicture kCount(kCountPicture);
constexpr NumberPicture kOdds(kBracketOddsPicture);

// Goes through the fields of the file body in their order: number(field,
// picture, value) for a number field, text(field, bytes) for a scratch mark;
// a field left blank is not visited.
template <typename Number, typename Text>
void VisitFields(const BracketWinPlaceContents& c, Number number, Text text) {
  number(kRunnerCount, kCount, c.runner_count);
  VisitPairFields(
      c.bracket_list, kBracketFields, BracketField, kBracketScratch,
      [&number](FieldLayout field, float value) { number(field, kOdds, value); }, text);
  for (int i = 1; i <= kHorseRecords; ++i) {
    const int at = HorseRecord(i).offset;
    // Field offsets count from the start of a record: with the record at 100, a field at offset 3
    // lands at 103.
    auto in_record = [at](FieldLayout field) {
      return FieldLayout{at + field.offset, field.width};
    };
    // A horse with neither odds above 0 nor the scratch text gets no field at all, not even its
    // number.
    if (c.win_odds[i] > 0) {
      number(in_record(kHorseNumber), kCount, static_cast<float>(i));
      number(in_record(kWinOdds), kOdds, c.win_odds[i]);
      number(in_record(kPlaceOddsLow), kOdds, c.place_odds_low[i]);
      number(in_record(kPlaceOddsHigh), kOdds, c.place_odds_high[i]);
    } else if (c.win_odds_text[i] == kBracketScratch) {
      number(in_record(kHorseNumber), kCount, static_cast<float>(i));
      text(in_record(kScratchMarks), kHorseScratch);
    }
  }
}

}  // namespace

// Empties the tables of `t` as it goes, so a second call on the same tables finds no odds.
// `too_wide` may be null.
std::string BuildBracketWinPlaceFile(const RaceHeader& header, RaceOddsTables& t,
                                     std::string_view today, std::vector<TooWideValue>* too_wide) {
  BracketWinPlaceContents contents;
  TakeBracketWinPlaceContents(t, &contents);
  if (too_wide != nullptr) FindTooWideValues(contents, too_wide);
  return MakeBracketWinPlaceFile(TargetHeader(header, today), contents);
}

// The copy must come before the clearing loops. `runner_count` is copied but not reset here, and
// entry 0 of each table is left alone.
void TakeBracketWinPlaceContents(RaceOddsTables& t, BracketWinPlaceContents* contents) {
  contents->runner_count = t.runner_count;
  contents->bracket_list = t.bracket_list;
  contents->win_odds = t.win_odds;
  contents->place_odds_low = t.place_odds_low;
  contents->place_odds_high = t.place_odds_high;
  contents->win_odds_text = t.win_odds_text;
  for (int n = 1; n <= kBracketFields; ++n) t.bracket_list[n] = {};
  for (int i = 1; i <= kHorseRecords; ++i) {
    t.win_odds[i] = 0;
    t.win_odds_text[i].clear();
    t.place_odds_low[i] = 0;
    t.place_odds_high[i] = 0;
  }
}

std::string MakeBracketWinPlaceFile(std::string_view header,
                                    const BracketWinPlaceContents& contents) {
  return MakeTargetFile(kSize, header,
                        [&](auto number, auto text) { VisitFields(contents, number, text); });
}

void FindTooWideValues(const BracketWinPlaceContents& contents,
                       std::vector<TooWideValue>* too_wide) {
  FindTooWideFields([&](auto number, auto text) { VisitFields(contents, number, text); }, too_wide);
}

}  // namespace torvik2pat
