#include "cli/watch_moves.h"

#include <utility>

#include "base/error.h"
#include "history/odds_history.h"

namespace torvik2pat {
namespace {

std::vector<HorseWinOdds> FromHistory(const std::vector<RecordedWinOdds>& recorded) {
  std::vector<HorseWinOdds> horses;
  horses.reserve(recorded.size());
  for (const RecordedWinOdds& horse : recorded) {
    horses.push_back(
        {horse.race_id, horse.race_name, horse.horse, horse.odds, horse.scratched, ""});
  }
  return horses;
}

}  // namespace

void MoveBaseline::StartDay(const std::string& date, const std::string& source,
                            const std::string& content_hash) {
  date_ = date;
  source_ = source;
  started_ = true;
  first_.clear();
  last_.clear();
  has_earlier_ = false;
  if (history_ == nullptr) return;
  try {
    // The history's last version, when it is one of this day and source.
    std::vector<RecordedVersion> versions = history_->Versions();
    const RecordedVersion* first = nullptr;
    const RecordedVersion* last = nullptr;
    for (const RecordedVersion& version : versions) {
      if (version.source != source || version.content_hash == content_hash) continue;
      if (first == nullptr) first = &version;
      last = &version;
    }
    if (last == nullptr || versions.back().id != last->id) return;
    last_ = FromHistory(history_->LastVersionWinOdds());
    first_ = last_;
    has_earlier_ = true;
  } catch (const RunError&) {
    first_.clear();
    last_.clear();
    has_earlier_ = false;
  }
}

std::vector<OddsMove> MoveBaseline::Next(const std::string& date, const std::string& source,
                                         const std::string& content_hash,
                                         std::vector<HorseWinOdds> now, double percent) {
  if (!started_ || date != date_ || source != source_) StartDay(date, source, content_hash);
  std::vector<OddsMove> moves;
  if (has_earlier_) {
    moves = FindMoves(first_, last_, now, percent);
  } else {
    first_ = now;
  }
  last_ = std::move(now);
  has_earlier_ = true;
  return moves;
}

}  // namespace torvik2pat
