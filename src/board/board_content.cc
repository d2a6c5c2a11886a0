/*
 * Renders a day to JSON once and hands the finished snapshot to readers by shared pointer. Set
 * swaps the pointer and never alters a snapshot, so a reader keeps the one it got for as long as
 * it holds it.
 */
#include "board/board_content.h"

#include <utility>

#include "board/board_json.h"

namespace torvik2pat {

std::shared_ptr<const BoardSnapshot> MakeSnapshot(const BoardDay& day) {
  auto snapshot = std::make_shared<BoardSnapshot>();
  snapshot->day_json = DayJson(day);
  for (const BoardRace& race : day.races) {
    snapshot->race_json[race.race_id] = *RaceJson(day, race.race_id);
  }
  snapshot->version = day.versions.empty() ? 0 : day.versions.back().id;
  return snapshot;
}

BoardContent::BoardContent() : snapshot_(MakeSnapshot(BoardDay{})) {}

void BoardContent::Set(std::shared_ptr<const BoardSnapshot> snapshot) {
  std::lock_guard<std::mutex> lock(mutex_);
  snapshot_ = std::move(snapshot);
}

std::shared_ptr<const BoardSnapshot> BoardContent::Get() const {
  // The lock covers just the pointer's copy, so readers hardly delay one another.
  std::lock_guard<std::mutex> lock(mutex_);
  return snapshot_;
}

}  // namespace torvik2pat
