// The screens of the terminal run: every row, column, colour, text and tone
// sequence it shows or plays stands in screens.cc.
#ifndef TORVIK2PAT_RUN_SCREENS_H_
#define TORVIK2PAT_RUN_SCREENS_H_

#include <string>
#include <string_view>
#include <vector>

#include "odds/race_header.h"

namespace torvik2pat {

class Clock;
class Console;
class RunError;

// The title screen: a red box broken behind the two titles, "TORVIK ->PAT"
// on row 14 and "オッズﾌｫｰﾏｯﾄ 変換" on row 6, white.
void ShowTitleScreen(Console& console);

// The date prompt on row 10, column 25; the answer may fill the row up to
// the title box's right edge (10 bytes). The answer as typed, or today's
// month and day (mmdd) by `clock` for an empty one.
std::string AskSourceDate(Console& console, Clock& clock);

// The date prompt with an answer given beforehand, shown as if typed and
// ended with Enter; the answer as given.
std::string ShowSourceDateAnswer(Console& console, const std::string& answer);

// Row 10 cleared, then the blinking white "TORVIKオッズ検索中!!".
void ShowStatusLine(Console& console);

// The tone sequences of a race banner and of the end of the run.
void BannerTones(Console& console);
void ClosingTones(Console& console);

// The banner tones, the title words recoloured ("TORVIK" magenta, "PAT"
// white), and the banner on row 10, column 29, in the course's colour.
void ShowRaceBanner(Console& console, const RaceHeader& race);

// The banner of the race, e.g. 「第3回東京5日目 11 R」: meeting, course, day
// and the race number rounded and right-aligned in two characters.
std::string BannerText(const RaceHeader& race);

// The banner's colour code by racecourse: yellow for 中山, 東京, 新潟, 福島;
// cyan for 阪神, 京都, 小倉, 中京; green for any other.
int BannerColor(std::string_view course);

// Recolours the two words of the title line "TORVIK ->PAT" on row 14 ("->"
// keeps its colour); the colour set last stays in force.
void ColorTitleWords(Console& console, int torvik_color, int pat_color);

// The "zo-" file about to be written: its name on row 12, column 34, white,
// then the title words swapped ("TORVIK" white, "PAT" magenta; the colour
// stays magenta).
void ShowBracketWinPlaceName(Console& console, const std::string& name);

// The quinella block begins: white is the colour from here on.
void StartQuinellaColor(Console& console);

// The "uo-" file just opened: its name on row 12, column 34, white.
void ShowQuinellaName(Console& console, const std::string& name);

// What the loading screen tells before the hand-over.
struct LoadingSummary {
  int races = 0;
  int files = 0;                        // the target files written
  std::vector<std::string> odds_times;  // "hh:mm" of the races that had one
  bool final_odds = false;              // races, and none with odds of the moment
  int other_targets = 0;                // "zo-"/"uo-" files of the folder this run did not write
  int warnings = 0;
  std::string first_warning;
};

// The end of the run before the hand-over: the screen cleared, the loading
// message on row 12, column 22, the summary ("36レース 72ファイル 09:10現在")
// on row 14 and, when there are any, the number of target files this run did
// not write on row 15, both from column 22; when the run had warnings, rows
// 19 and 20 show in yellow how many and the first of them. The colour is
// white afterwards, the cursor after the loading message.
void ShowLoadingScreen(Console& console, const LoadingSummary& summary);

// The warnings of the loading screen: "警告3件: " and the first warning, in
// one or two rows of at most 80 bytes.
std::vector<std::string> WarningsRows(int warnings, const std::string& first_warning);

// How far the pass had come when an error ended it: what row 19 says
// besides the error.
struct PassContext {
  enum class Stage { kOpening, kConverting, kHandingOver };
  Stage stage = Stage::kConverting;
  // The answer at the prompt was four ASCII digits, or empty (today).
  bool four_digits = true;
  // After a full-width answer: the name with ASCII digits and letters that
  // was looked for too; empty when there was none.
  std::string ascii_name;
  // kHandingOver: the target files the conversion wrote.
  int files = 0;
};

// The error screen: 11 beeps, row 12 cleared, the error on row 10 (blinking
// red "  フアイルが有りません｡  " for error 53, "  レースが有りません｡  " for a
// source without a race, otherwise blinking cyan "エラーです。Error No:" and
// the number), row 16 cleared, the blinking white key prompt on row 17, and
// on rows 19 and 20 in white what failed. The colour is blinking white
// afterwards.
void ShowErrorScreen(Console& console, const RunError& error, const PassContext& context);

// What failed, in Japanese: the file, its line, the meaning of the error,
// and the target file the error left as it was:
// "nif1224.jraの523行目: 数値が大きすぎます (uo-06511.jra未更新)". A file name
// too long for a row of 79 bytes beside its line and the meaning is cut
// ("...").
std::string ErrorDetailText(const RunError& error);

// Rows 19 and 20 of the error screen, at most 79 bytes each, cut between
// words: what failed (ErrorDetailText; both names after a full-width answer),
// and after it the
// expected form of the answer when the source of an answer that is not four
// digits could not be opened. At the hand-over: that the conversion is done
// and mkb is missing, or that mkb may not be executed and how to mend it.
std::vector<std::string> ErrorDetailRows(const RunError& error, const PassContext& context);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_RUN_SCREENS_H_
