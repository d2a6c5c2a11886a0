#include "run/run_driver.h"

#include <string>

#include "console/console.h"
#include "odds/bracket_win_place_block.h"
#include "odds/quinella_block.h"
#include "run/error_recovery.h"
#include "run/fields.h"
#include "run/race_header.h"
#include "run/run_error.h"
#include "run/texts.h"

namespace torvik2pat {

int RunDriver(Run& run) {
  for (;;) {
    try {
      ShowTitleScreen(run);
      AskSourceDate(run);
      OpenSourceFile(run);
      ScanSource(run);
      FinishRun(run);
      return 0;
    } catch (const RunError& error) {
      if (HandleRunError(run, error.error_number()) == AfterError::kEnd) return 0;
    }
  }
}

void ShowTitleScreen(Run& run) {
  Console& console = run.console;
  console.ClearScreen();
  console.SetColor(kWhite);
  console.DrawLine(150, 88, 470, 215, kRed, true);
  // Gaps in the box's top and bottom edges behind the two titles (text rows
  // 6 and 14 span pixel rows 80-95 and 208-223).
  console.DrawLine(230, 88, 384, 88, kBlack, false);
  console.DrawLine(250, 215, 368, 215, kBlack, false);
  console.MoveCursor(14, 34);
  console.PrintText(kTitleText, true);
  console.MoveCursor(6, 31);
  console.PrintText(kSubtitleText, true);
}

void AskSourceDate(Run& run) {
  run.console.MoveCursor(10, 25);
  run.source_date = run.console.PromptLine(kDatePrompt);
  if (run.source_date.empty()) {
    const std::string today = run.console.TodayText();  // yyyy-mm-dd
    run.source_date = today.substr(5, 2) + today.substr(8, 2);
  }
  run.source_file_name = "nif" + run.source_date + ".jra";
}

void OpenSourceFile(Run& run) {
  Console& console = run.console;
  console.MoveCursor(10, 1);
  console.PrintText(std::string(80, ' '), true);
  console.SetColor(kWhite + kBlinking);
  console.MoveCursor(10, 30);
  console.PrintText(kSearchingMessage, true);
  run.source.Open(run.files, run.source_file_name);
}

void ScanSource(Run& run) {
  while (!run.source.AtEnd()) {
    run.source_line = run.source.ReadLine();
    if (IsRaceHeaderLine(run.source_line)) {
      run.race_header = CutRaceHeader(run.source_line);
      ShowRaceBanner(run);
    }
    if (FindText(run.source_line, kBlockMarker) > 0) {
      ReadBracketWinPlaceBlock(run);
      if (FindText(run.block_line, kQuinellaOpener) > 0) ReadQuinellaBlock(run);
    }
    ResetRaceTables(run);
  }
}

void BannerTones(Run& run) {
  for (int round = 0; round < 2; ++round) {
    run.console.PlayTone(2130, 0.04);
    run.console.PlayTone(2130, 0.04);
    run.console.PlayTone(3840, 0.2);
  }
}

void ClosingTones(Run& run) {
  for (int round = 0; round < 6; ++round) {
    run.console.PlayTone(2130, 0.4);
    run.console.PlayTone(2130, 0.4);
    run.console.PlayTone(3840, 0.2);
  }
}

void ColorTitleWords(Run& run, int torvik_color, int pat_color) {
  Console& console = run.console;
  console.SetColor(torvik_color);
  console.MoveCursor(14, 34);
  console.PrintText(kTorvikWord, true);
  console.SetColor(pat_color);
  console.MoveCursor(14, 43);
  console.PrintText(kPatWord, true);
}

void ShowRaceBanner(Run& run) {
  Console& console = run.console;
  BannerTones(run);
  ColorTitleWords(run, kMagenta, kWhite);
  console.SetColor(kWhite);
  console.MoveCursor(10, 29);
  console.SetColor(BannerColor(run.race_header.course));
  console.PrintText(BannerText(run.race_header), false);
}

void FinishRun(Run& run) {
  Console& console = run.console;
  run.source.Close();
  ClosingTones(run);
  console.SetColor(kWhite);
  console.ClearScreen();
  console.MoveCursor(12, 22);
  console.PrintText(kLoadingMessage, false);
  console.RunProgram("mkb");
}

}  // namespace torvik2pat
