#include "files/quinella_file.h"

#include "base/texts.h"
#include "files/layout.h"

namespace torvik2pat {

std::string BuildQuinellaFile(const RaceHeader& header, RaceOddsTables& t, std::string_view today,
                              std::vector<TooWideValue>* too_wide) {
  using namespace quinella_layout;
  std::string bytes(kSize, ' ');
  PutTargetHeader(bytes, header, today);
  PutNumber(bytes, kRunnerCount, kCountPicture, t.runner_count, too_wide);
  for (int n = 1; n <= kPairFields; ++n) {
    OddsEntry& entry = t.quinella_list[n];
    PutPairField(bytes, PairField(n), entry, kQuinellaOddsPicture, kQuinellaScratch, too_wide);
    entry.number = 0;
  }
  return bytes;
}

}  // namespace torvik2pat
