// What the board serves of the history: the JSON of its latest day, made
// once each time the history changes and shared by every request, so that
// no request waits on the database.
#ifndef TORVIK2PAT_BOARD_BOARD_CONTENT_H_
#define TORVIK2PAT_BOARD_BOARD_CONTENT_H_

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "board/board_day.h"

namespace torvik2pat {

struct BoardSnapshot {
  std::string day_json;                          // DayJson
  std::map<std::string, std::string> race_json;  // RaceJson by race id
  std::int64_t version = 0;                      // the day's latest version; 0 for none
};

// Makes the snapshot of a day.
std::shared_ptr<const BoardSnapshot> MakeSnapshot(const BoardDay& day);

class BoardContent {
 public:
  BoardContent();
  BoardContent(const BoardContent&) = delete;
  BoardContent& operator=(const BoardContent&) = delete;

  void Set(std::shared_ptr<const BoardSnapshot> snapshot);
  // The latest snapshot set (an empty day before any).
  std::shared_ptr<const BoardSnapshot> Get() const;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const BoardSnapshot> snapshot_;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BOARD_BOARD_CONTENT_H_
