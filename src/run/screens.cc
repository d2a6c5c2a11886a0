#include "run/screens.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/error.h"
#include "base/messages.h"
#include "base/sjis.h"
#include "base/texts.h"
#include "console/console.h"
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

std::string FitRow(const std::string& text, size_t width = kRowWidth) {
  return std::string(CutAtCharBoundary(text, width));
}

// The system's own words for an errno, in English whatever the locale.
std::string SystemMessage(int err) {
  locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  std::string message = c_locale != static_cast<locale_t>(0) ? ::strerror_l(err, c_locale) : "";
  if (c_locale != static_cast<locale_t>(0)) ::freelocale(c_locale);
  return message;
}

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

std::string AskSourceDate(Console& console) {
  constexpr int kPromptColumn = 25;
  console.MoveCursor(10, kPromptColumn);
  // The answer stays inside the box, left of the column of its edge.
  constexpr int kEdgeColumn = kBoxRightX / kCellWidth + 1;
  constexpr size_t kAnswerBytes = kEdgeColumn - kPromptColumn - kDatePrompt.size();
  std::string date = console.PromptLine(kDatePrompt, kAnswerBytes);
  if (date.empty()) {
    const std::string today = console.TodayText();  // yyyy-mm-dd
    date = today.substr(5, 2) + today.substr(8, 2);
  }
  return date;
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
  char number[32];
  std::snprintf(number, sizeof number, "%2.0f", std::round(race.race_number) + 0.0);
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

void ShowLoadingScreen(Console& console, int warnings, const std::string& first_warning) {
  console.SetColor(kWhite);
  console.ClearScreen();
  if (warnings > 0) {
    console.SetColor(kYellow);
    console.MoveCursor(kDetailRow, 1);
    console.PrintText(WarningsLine(warnings, first_warning), false);
    console.SetColor(kWhite);
  }
  console.MoveCursor(12, 22);
  console.PrintText(kLoadingMessage, false);
}

std::string WarningsLine(int warnings, const std::string& first_warning) {
  return FitRow(WarningCount(warnings, Language::kJapanese) + ": " + first_warning);
}

void ShowErrorScreen(Console& console, const RunError& error) {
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
  // The whole row but its last column, so that nothing shown there before
  // stays beside it and the cursor stays on the row.
  std::string detail = ErrorDetailText(error);
  detail.resize(kRowWidth - 1, ' ');
  console.SetColor(kWhite);
  console.MoveCursor(kDetailRow, 1);
  console.PrintText(detail, false);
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
  said += ErrorMeaning(error.error_number(), Language::kJapanese);
  if (error.error_number() == kDeviceIoError && error.system_error() != 0) {
    said += " (" + SystemMessage(error.system_error()) + ")";
  }
  if (!error.unwritten_target().empty()) {
    said +=
        " (" + error.unwritten_target() + std::string(NotUpdatedWord(Language::kJapanese)) + ")";
  }
  // A file name too long for the row (a long answer at the prompt) is cut,
  // so that what failed stays in view.
  constexpr size_t kWidth = kRowWidth - 1;
  std::string file = error.file();
  constexpr std::string_view kCut = "...";
  if (file.size() + said.size() > kWidth && said.size() + kCut.size() < kWidth) {
    file = std::string(CutAtCharBoundary(file, kWidth - said.size() - kCut.size())) +
           std::string(kCut);
  }
  return FitRow(file + said, kWidth);
}

}  // namespace torvik2pat
