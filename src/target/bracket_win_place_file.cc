/*
 * Writes the bracket, win and place odds of one race as one target file and empties the tables it
 * has used. The body grows in a single string of fixed-width fields, so a field's offset holds
 * only while those before it keep their widths. The tables are emptied as the body is built: an
 * error from the open leaves them full, one from the last write or the close finds them empty.
 */
#include "target/bracket_win_place_file.h"

#include <string>

#include "console/console.h"
#include "run/run.h"
#include "run/run_driver.h"
#include "run/texts.h"
#include "target/pictures.h"
#include "target/target_file.h"

namespace torvik2pat {

void WriteBracketWinPlaceFile(Run& run) {
  Console& console = run.console;
  RaceOddsTables& t = run.tables;
  const std::string name = MakeTargetFileName(run, "zo-");

  // The name and the swapped title colours come before the open, so a name
  // the system refuses is already on screen when the error shows.
  console.SetColor(kWhite);
  console.MoveCursor(12, 34);
  console.PrintText(name, true);
  ColorTitleWords(run, kWhite, kMagenta);

  OpenTargetFile(run, name);
  WriteTargetHeader(run);

  std::string body(26, ' ');
  body += FormatNumberField("##", t.runner_count);
  for (int n = 1; n <= kBracketPairs; ++n) {
    OddsEntry& entry = t.bracket_list[n];
    body += FormatPairField(entry, "###.#", kBracketScratch);
    entry.number = 0;
    entry.text.clear();
  }
  for (int i = 1; i <= kHorses; ++i) {
    // The three branches add equal lengths: 2 + 3 * 5 = 17 bytes for odds, 2 + 15 for a scratched
    // horse, 17 spaces otherwise.
    if (t.win_odds[i] > 0) {
      body += FormatNumberField("##", static_cast<float>(i));
      body += FormatNumberField("###.#", t.win_odds[i]);
      body += FormatNumberField("###.#", t.place_odds_low[i]);
      body += FormatNumberField("###.#", t.place_odds_high[i]);
    } else if (t.win_odds_text[i] == kBracketScratch) {
      body += FormatNumberField("##", static_cast<float>(i));
      body += kHorseScratch;
    } else {
      body += std::string(17, ' ');
    }
    t.win_odds[i] = 0;
    t.win_odds_text[i].clear();
    t.place_odds_low[i] = 0;
    t.place_odds_high[i] = 0;
  }
  // Fills the file to its full size: 128 + 26 + 2 + 36 * 5 + 18 * 17 = 642, and 642 + 69 = 711.
  body += std::string(69, ' ');
  run.target.Write(body);
  run.target.Close();
}

}  // namespace torvik2pat
