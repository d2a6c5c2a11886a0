// The "zo-" target file of a race: bracket-quinella, win and place odds.
#ifndef TORVIK2PAT_TARGET_BRACKET_WIN_PLACE_FILE_H_
#define TORVIK2PAT_TARGET_BRACKET_WIN_PLACE_FILE_H_

namespace torvik2pat {

struct Run;

// Shows the file's name at row 12, column 34 (white) and swaps the colours
// of the title words on row 14 ("TORVIK" white, "PAT" magenta; the colour
// stays magenta), then opens the file and writes its 711 bytes: the target
// header, 26 spaces, RunnerCount by "##", the 36 bracket fields of 5 bytes
// from run.tables.bracket_list, the 17-byte records of horses 1 to 18 and 69
// spaces.
//
// A bracket field is the entry's number by "###.#" when above 0, " ﾄﾘｹｼ" when
// the text is exactly that, else 5 spaces. A horse record is the horse number
// by "##" and win, place-low and place-high odds by "###.#" when the win odds
// are above 0; the number and " ﾄﾘｹｼ ﾄﾘｹｼ ﾄﾘｹｼ" when the win text is " ﾄﾘｹｼ";
// else 17 spaces.
//
// Clears what it has written: bracket_list numbers to 0 and texts to empty,
// win_odds, win_odds_text, place_odds_low and place_odds_high of horses 1-18.
// Leaves the matrix, the parsed tables and runner_count. Raises RunError: 64
// for a name that is no plain file name (after the screen steps), the
// numbers of OpenTargetFile and of writing (61 full disk, 70 permission
// denied); the file is then not written and an older one stays.
void WriteBracketWinPlaceFile(Run& run);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_TARGET_BRACKET_WIN_PLACE_FILE_H_
