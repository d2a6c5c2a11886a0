/*
 * Keeps two sets of win odds, first_ and last_, and measures each new version against both. Next
 * calls StartDay when the date or source differs from the stored ones, which refills both sets
 * from the history; otherwise they carry over in memory. Next then makes the new odds last_.
 */
#include "cli/watch_moves.h"

#include <utility>

#include "base/error.h"
#include "history/odds_history.h"

namespace torvik2pat {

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
    const RecordedVersion* first = nullptr;
    const RecordedVersion* last = nullptr;
    const std::vector<RecordedVersion> versions = history_->VersionsOfDay(date);
    for (const RecordedVersion& version : versions) {
      // A version with this one's own bytes would only compare it with itself.
      if (version.source != source || version.content_hash == content_hash) continue;
      if (first == nullptr) first = &version;
      last = &version;
    }
    if (last == nullptr) return;
    first_ = history_->WinOddsOfVersion(first->id);
    last_ = first->id == last->id ? first_ : history_->WinOddsOfVersion(last->id);
    has_earlier_ = true;
  } catch (const RunError&) {
    // The first read may have filled first_ before the second threw, so both sets are dropped
    // together.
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
    // Copied, not moved: last_ takes `now` below.
    first_ = now;
  }
  last_ = std::move(now);
  has_earlier_ = true;
  return moves;
}

}  // namespace torvik2pat
