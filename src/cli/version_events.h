// What `watch` takes from the conversion of one version of its source.
#ifndef TORVIK2PAT_CLI_VERSION_EVENTS_H_
#define TORVIK2PAT_CLI_VERSION_EVENTS_H_

#include <cstdio>
#include <string>
#include <vector>

#include "convert/events.h"

namespace torvik2pat {

// What one version's conversion tells: the odds times and labels of its
// races; its warnings go to stderr as `convert` prints them.
class VersionEvents : public ConversionEvents {
 public:
  VersionEvents(const std::string& source, std::FILE* err) : source_(source), err_(err) {}

  void RaceFound(const RaceHeader& race) override;
  void WarningFound(const Warning& warning) override;

  const std::vector<std::string>& odds_times() const { return odds_times_; }

  // The labels of the races that have a file among `names`, in the order
  // of the races.
  std::vector<std::string> LabelsOf(const std::vector<std::string>& names) const;

 private:
  const std::string& source_;
  std::FILE* err_;
  std::vector<std::string> odds_times_;
  std::vector<std::string> race_ids_;
  std::vector<std::string> labels_;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_VERSION_EVENTS_H_
