// The terminal run's texts made of words and data, in Shift-JIS: what an
// error means, what a warning says, and the summary before the hand-over.
// The words themselves stand in screen_texts.h.
#ifndef TORVIK2PAT_RUN_RUN_TEXTS_H_
#define TORVIK2PAT_RUN_RUN_TEXTS_H_

#include <string>
#include <string_view>
#include <vector>

#include "convert/events.h"
#include "odds/race_header.h"

namespace torvik2pat {

// The meaning of an error number: "ディスクがいっぱいです" for 61;
// "エラーです" for a number without a meaning of its own. kNoRace has one
// too.
std::string_view ErrorMeaning(int error_number);

// A race, short: "大井5回8日目1R" (course, meeting, day, race number);
// "(レース見出しなし)" for the empty race before the first race header line.
std::string RaceLabel(const RaceHeader& race);

// What a warning says, without the source and line it concerns:
// "大井5回8日目1R: 競馬場コードなし".
std::string WarningText(const Warning& warning);

// "警告3件".
std::string WarningCount(int warnings);

// The summary before the hand-over: "36レース 72ファイル 09:10現在", with
// "09:10～09:40現在" when the races' odds times differ and no time when no
// race had one; when every race's odds are final (`final_odds`), the latest
// time and "最終オッズ": "36レース 72ファイル 15:35 最終オッズ". `odds_times`
// are "hh:mm", in any order.
std::string SummaryLine(int races, int files, const std::vector<std::string>& odds_times,
                        bool final_odds = false);

// The "hh:mm" of a race's odds time ("09:10現在"), or nothing when its
// first five bytes are no such time.
std::string OddsTimeOf(const RaceHeader& race);

// Splits a text into at most `rows` rows of at most `width` bytes, each cut
// after a blank, "、" or "｡" (the blanks at a cut go), never inside a
// two-byte character; only a run without any of these is cut where the row
// ends. A text too long for all the rows ends in "..." at such a place.
std::vector<std::string> WrapRows(std::string_view text, size_t width, size_t rows);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_RUN_RUN_TEXTS_H_
