#include "run/screens.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/clock.h"
#include "base/error.h"
#include "base/sjis.h"
#include "base/system.h"
#include "base/texts.h"
#include "console/console.h"
#include "run/run_texts.h"
#include "run/screen_texts.h"

namespace torvik2pat {
namespace {

constexpr int kRowWidth = 80;
const std::string kBlankRow(kRowWidth, ' ');

// Row 19 below the error screen's key prompt and the loading message.
constexpr int kDetailRow = 19;

// The title box's right edge; a text cell is 8 pixels wide.
constexpr int kBoxRightX = 470;
constexpr int kCellWidth = 8;

// The date prompt's column on row 10.
constexpr int kPromptColumn = 25;

}  // namespace

void ShowTitleScreen(Console& console) {
  console.ClearScreen();
  console.SetColor(kWhite);
  console.DrawLine(150, 88, kBoxRightX, 215, kRed, true);
  // Gaps in the box's top and bottom edges behind the two titles (text rows
  // 6 and 14 span pixel rows 80-95 and 208-223).
  console.DrawLine(230, 88, 384, 88, kBlack, false);
  console.DrawLine(250, 215, 368, 215, kBlack, false);
  console.MoveCursor(14, 34);
  console.PrintText(kTitleText, true);
  console.MoveCursor(6, 31);
  console.PrintText(kSubtitleText, true);
}

std::string AskSourceDate(Console& console, Clock& clock) {
  console.MoveCursor(10, kPromptColumn);
  // The answer stays inside the box, left of the column of its edge.
  constexpr int kEdgeColumn = kBoxRightX / kCellWidth + 1;
  constexpr size_t kAnswerBytes = kEdgeColumn - kPromptColumn - kDatePrompt.size();
  std::string date = console.PromptLine(kDatePrompt, kAnswerBytes);
  if (date.empty()) {
    const std::string today = clock.TodayText();  // yyyy-mm-dd
    date = today.substr(5, 2) + today.substr(8, 2);
  }
  return date;
}

std::string ShowSourceDateAnswer(Console& console, const std::string& answer) {
  console.MoveCursor(10, kPromptColumn);
  console.PrintText(std::string(kDatePrompt) + answer, true);
  return answer;
}

void ShowStatusLine(Console& console) {
  console.MoveCursor(10, 1);
  console.PrintText(kBlankRow, true);
  console.SetColor(kWhite + kBlinking);
  console.MoveCursor(10, 30);
  console.PrintText(kSearchingMessage, true);
}

void BannerTones(Console& console) {
  for (int round = 0; round < 2; ++round) {
    console.PlayTone(2130, 0.04);
    console.PlayTone(2130, 0.04);
    console.PlayTone(3840, 0.2);
  }
}

void ClosingTones(Console& console) {
  for (int round = 0; round < 6; ++round) {
    console.PlayTone(2130, 0.4);
    console.PlayTone(2130, 0.4);
    console.PlayTone(3840, 0.2);
  }
}

void ColorTitleWords(Console& console, int torvik_color, int pat_color) {
  console.SetColor(torvik_color);
  console.MoveCursor(14, 34);
  console.PrintText(kTorvikWord, true);
  console.SetColor(pat_color);
  console.MoveCursor(14, 43);
  console.PrintText(kPatWord, true);
}

void ShowRaceBanner(Console& console, const RaceHeader& race) {
  BannerTones(console);
  ColorTitleWords(console, kMagenta, kWhite);
  console.SetColor(kWhite);
  console.MoveCursor(10, 29);
  console.SetColor(BannerColor(race.course));
  console.PrintText(BannerText(race), false);
}

std::string BannerText(const RaceHeader& race) {
  // Half away from zero, as the console prints a number rounded to a whole.
  const double rounded = std::round(race.race_number) + 0.0;
  char number[32];
  if (rounded >= 0 && rounded < 100) {
    // Every race of a day: the same as "%2.0f" gives.
    const int whole = static_cast<int>(rounded);
    number[0] = whole < 10 ? ' ' : static_cast<char>('0' + whole / 10);
    number[1] = static_cast<char>('0' + whole % 10);
    number[2] = '\0';
  } else {
    std::snprintf(number, sizeof number, "%2.0f", rounded);
  }
  std::string text;
  text += kBannerOpen;
  text += race.meeting;
  text += kMeetingSuffix;
  text += race.course;
  text += race.day;
  text += kDaySuffix;
  text += ' ';
  text += number;
  text += kBannerClose;
  return text;
}

int BannerColor(std::string_view course) {
  for (std::string_view east : {kNakayama, kTokyo, kNiigata, kFukushima}) {
    if (course == east) return kYellow;
  }
  for (std::string_view west : {kHanshin, kKyoto, kKokura, kChukyo}) {
    if (course == west) return kCyan;
  }
  return kGreen;
}

void ShowBracketWinPlaceName(Console& console, const std::string& name) {
  console.SetColor(kWhite);
  console.MoveCursor(12, 34);
  console.PrintText(name, true);
  ColorTitleWords(console, kWhite, kMagenta);
}

void StartQuinellaColor(Console& console) { console.SetColor(kWhite); }

void ShowQuinellaName(Console& console, const std::string& name) {
  // Over the "zo-" name of the same race, at the same place.
  console.SetColor(kWhite);
  console.MoveCursor(12, 34);
  console.PrintText(name, true);
}

void ShowLoadingScreen(Console& console, const LoadingSummary& summary) {
  constexpr int kColumn = 22;
  console.SetColor(kWhite);
  console.ClearScreen();
  if (summary.warnings > 0) {
    console.SetColor(kYellow);
    int row = kDetailRow;
    for (const std::string& text : WarningsRows(summary.warnings, summary.first_warning)) {
      console.MoveCursor(row++, 1);
      console.PrintText(text, false);
    }
    console.SetColor(kWhite);
  }
  console.MoveCursor(14, kColumn);
  console.PrintText(
      SummaryLine(summary.races, summary.files, summary.odds_times, summary.final_odds), false);
  if (summary.other_targets > 0) {
    console.MoveCursor(15, kColumn);
    console.PrintText(std::string(kOtherTargetsOpen) + std::to_string(summary.other_targets) +
                          std::string(kOtherTargetsClose),
                      false);
  }
  console.MoveCursor(12, kColumn);
  console.PrintText(kLoadingMessage, false);
}

std::vector<std::string> WarningsRows(int warnings, const std::string& first_warning) {
  return WrapRows(WarningCount(warnings) + ": " + first_warning, kRowWidth, 2);
}

void ShowErrorScreen(Console& console, const RunError& error, const PassContext& context) {
  for (int i = 0; i < 11; ++i) console.Beep();
  console.MoveCursor(12, 1);
  console.PrintText(kBlankRow, true);
  if (error.error_number() == kFileNotFound || error.error_number() == kNoRace) {
    if (error.error_number() == kNoRace) {
      // The message ends a column before a race banner does: the row is
      // cleared first, so that no end of the banner stays beside it.
      console.MoveCursor(10, 1);
      console.PrintText(kBlankRow, true);
    }
    console.SetColor(kRed + kBlinking);
    console.MoveCursor(10, 28);
    console.PrintText(error.error_number() == kFileNotFound ? kFileNotFoundMessage : kNoRaceMessage,
                      true);
  } else {
    console.SetColor(kCyan + kBlinking);
    console.MoveCursor(10, 28);
    console.PrintText(kErrorMessage, false);
    // The console's number form: a blank for the sign, the digits, a blank.
    console.PrintText(" " + std::to_string(error.error_number()) + " ", true);
  }
  console.MoveCursor(16, 1);
  console.PrintText(kBlankRow, true);
  console.SetColor(kWhite + kBlinking);
  console.MoveCursor(17, 20);
  console.PrintText(kRestartPrompt, true);
  // Each row whole but its last column, so that nothing shown there before
  // stays beside it and the cursor stays on the row.
  // The row with text written last stays in view on a terminal too small
  // for the screen: a blank row 20 goes first.
  std::vector<std::string> rows = ErrorDetailRows(error, context);
  const bool second_row = rows.size() > 1;
  rows.resize(2);
  console.SetColor(kWhite);
  const int order[2] = {second_row ? 0 : 1, second_row ? 1 : 0};
  for (int i : order) {
    std::string& text = rows[static_cast<size_t>(i)];
    text.resize(kRowWidth - 1, ' ');
    console.MoveCursor(kDetailRow + i, 1);
    console.PrintText(text, false);
  }
  // The key prompt's colour stays in force, as before this row was shown.
  console.SetColor(kWhite + kBlinking);
}

std::string ErrorDetailText(const RunError& error) {
  std::string said;
  if (error.line() > 0) {
    said += kLineNumberOpen;
    said += std::to_string(error.line());
    said += kLineSuffix;
  }
  if (!error.file().empty() || !said.empty()) said += ": ";
  said += ErrorMeaning(error.error_number());
  // A file name too long for the row beside its line and the meaning (a long
  // answer at the prompt) is cut, so that what failed stays in view.
  constexpr size_t kWidth = kRowWidth - 1;
  std::string file = error.file();
  constexpr std::string_view kCut = "...";
  if (file.size() + said.size() > kWidth && said.size() + kCut.size() < kWidth) {
    file = std::string(CutAtCharBoundary(file, kWidth - said.size() - kCut.size())) +
           std::string(kCut);
  }
  if (error.error_number() == kDeviceIoError && error.system_error() != 0) {
    said += " (" + EnglishSystemMessage(error.system_error()) + ")";
  }
  if (!error.unwritten_target().empty()) {
    said += " (" + error.unwritten_target() + std::string(kNotUpdatedWord) + ")";
  }
  return file + said;
}

std::vector<std::string> ErrorDetailRows(const RunError& error, const PassContext& context) {
  constexpr size_t kWidth = kRowWidth - 1;
  using Stage = PassContext::Stage;
  if (context.stage == Stage::kHandingOver) {
    const std::string& program = error.file();
    if (error.error_number() == kFileNotFound) {
      return WrapRows(std::string(kConversionDone) + std::to_string(context.files) +
                          std::string(kConversionDoneFiles) + program +
                          std::string(kProgramNotFound),
                      kWidth, 2);
    }
    if (error.error_number() == kPathFileAccessError && error.system_error() == EACCES) {
      return WrapRows(program + std::string(kNoExecutePermission) + program + ")", kWidth, 2);
    }
  }
  std::string detail;
  if (context.stage == Stage::kOpening && !context.ascii_name.empty() &&
      context.ascii_name != error.file()) {
    RunError both = error;
    both.set_file(error.file() + ", " + context.ascii_name);
    detail = ErrorDetailText(both);
  } else {
    detail = ErrorDetailText(error);
  }
  std::vector<std::string> rows = WrapRows(detail, kWidth, 2);
  if (context.stage == Stage::kOpening && !context.four_digits && rows.size() == 1) {
    const std::string hint(kDateFormHint);
    if (rows[0].size() + 1 + hint.size() <= kWidth) {
      rows[0] += " " + hint;
    } else {
      rows.push_back(hint);
    }
  }
  return rows;
}

}  // namespace torvik2pat
