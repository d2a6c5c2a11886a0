/*
 * Writes the quinella odds of one race as fixed-width fields after the shared header, setting each
 * entry's number to 0 once its field is built. The open comes before the name is shown, so a
 * failed open leaves the screen as it was.
 */
#include "target/quinella_file.h"

#include <string>

#include "console/console.h"
#include "run/run.h"
#include "run/texts.h"
#include "target/pictures.h"
#include "target/target_file.h"

namespace torvik2pat {

void WriteQuinellaFile(Run& run) {
  Console& console = run.console;
  RaceOddsTables& t = run.tables;
  const std::string name = MakeTargetFileName(run, "uo-");

  OpenTargetFile(run, name);
  // Over the "zo-" name of the same race, at the same place.
  console.SetColor(kWhite);
  console.MoveCursor(12, 34);
  console.PrintText(name, true);

  WriteTargetHeader(run);
  std::string body(13, ' ');
  body += FormatNumberField("##", t.runner_count);
  for (int n = 1; n <= kHorsePairs; ++n) {
    OddsEntry& entry = t.quinella_list[n];
    body += FormatPairField(entry, "####.#", kQuinellaScratch);
    entry.number = 0;
  }
  // Completes the 1062 bytes: 128 + 13 + 2 + 153 * 6 + 1.
  body += ' ';
  run.target.Write(body);
  run.target.Close();
}

}  // namespace torvik2pat
