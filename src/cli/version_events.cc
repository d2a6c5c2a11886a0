/*
 * Gathers each race's odds time, id and label as the conversion reports it, and later matches the
 * ids against file names to pick the labels of the races written.
 */
#include "cli/version_events.h"

#include "cli/command_lines.h"
#include "files/race_label.h"
#include "files/target_file.h"
#include "files/target_kind.h"

namespace torvik2pat {

void VersionEvents::RaceFound(const RaceHeader& race) {
  odds_times_.push_back(race.odds_time);
  // An empty id still takes a place, so that race_ids_ and labels_ share one index.
  race_ids_.push_back(
      RaceIdOfName(MakeTargetFileName(TargetKind::kBracketWinPlace, race)).value_or(""));
  labels_.push_back(RaceLabelOfRace(race));
}

void VersionEvents::WarningFound(const Warning& warning) {
  PrintLine(err_, WarningMessageLine(source_, warning));
}

std::vector<std::string> VersionEvents::LabelsOf(const std::vector<std::string>& names) const {
  std::vector<std::string> labels;
  for (size_t i = 0; i < race_ids_.size(); ++i) {
    bool written = false;
    for (const std::string& name : names) {
      written = written || RaceIdOfName(name).value_or("") == race_ids_[i];
    }
    bool listed = false;
    // A race reported twice is listed once, at its first place: ids A, B, A give the labels of A
    // and B.
    for (size_t j = 0; j < i; ++j) listed = listed || race_ids_[j] == race_ids_[i];
    if (written && !listed) labels.push_back(labels_[i]);
  }
  return labels;
}

}  // namespace torvik2pat
