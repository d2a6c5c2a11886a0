// The odds board's JSON: the day (its races), one race's win odds over the
// day's versions, and both together for a page that carries its own data.
// Keys in English, texts in UTF-8.
#ifndef TORVIK2PAT_BOARD_BOARD_JSON_H_
#define TORVIK2PAT_BOARD_BOARD_JSON_H_

#include <optional>
#include <string>
#include <string_view>

#include "board/board_day.h"

namespace torvik2pat {

// True for a text of the shape of a race id: 1 to 16 ASCII letters and
// digits ("06811"). Anything else never reaches the history.
bool IsRaceIdShape(std::string_view text);

// "中山11R": the course's name and the race number with "R", in UTF-8; the
// course alone without a number, the race id when both are blank.
std::string RaceLabel(const BoardRace& race);

// {"day": "2024-03-05", "versions": N, "version": ID, "updated_at": "...",
//  "races": [{"race", "label", "course", "number", "name", "class",
//  "odds_time", "final", "in_latest_version", "horses"}, ...]}: each race
// as the latest version holding it has it; "version" the id of the day's
// latest version, "updated_at" its commit time.
std::string DayJson(const BoardDay& day);

// {"race", "label", "name", "versions": [{"version", "at", "odds_time",
//  "final"}, ...], "horses": [{"horse", "win": [12.4, null, ...], "odds":
//  ["12.4", "", ...], "scratched": [false, true, ...]}, ...]}: the race's win
// odds at every version of the day that holds it ("win" null and "odds" ""
// when blank or scratched); nothing when the day has no race of that id.
std::optional<std::string> RaceJson(const BoardDay& day, const std::string& race_id);

// {"day": DayJson, "races": {"06811": RaceJson, ...}}: what a page without a
// server reads.
std::string PageDataJson(const BoardDay& day);

// JSON made safe inside an HTML <script> element: every "<" (which JSON
// has only inside strings) as \u003c, so that neither "</" nor "<!--"
// stands in it; the same JSON for a JSON reader.
std::string EscapeForScript(std::string_view json);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BOARD_BOARD_JSON_H_
