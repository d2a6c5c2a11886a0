// Keeps the board's content up to date with the history: looks at the
// history a few times a second, and when another connection has committed
// reads the latest day again, sets it as the content and tells the event
// streams of its latest version. The only user of the history while the
// board runs, so that the database is used from one thread.
#ifndef TORVIK2PAT_BOARD_BOARD_FOLLOWER_H_
#define TORVIK2PAT_BOARD_BOARD_FOLLOWER_H_

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "base/error.h"
#include "board/board_content.h"
#include "board/board_events.h"

namespace torvik2pat {

class OddsHistory;

class BoardFollower {
 public:
  // Called (on the follower's thread) when the history cannot be read, once
  // until it reads again; the board goes on with what it had and tries
  // again.
  using ErrorReport = std::function<void(const RunError&)>;

  BoardFollower(OddsHistory& history, BoardContent& content, BoardEvents& events,
                std::chrono::milliseconds interval, ErrorReport report);
  ~BoardFollower();
  BoardFollower(const BoardFollower&) = delete;
  BoardFollower& operator=(const BoardFollower&) = delete;

  // Reads the latest day now when the history changed since the last
  // reading (always the first time); raises RunError as the history does.
  void Refresh();
  // Refreshes every interval on a thread of its own until Stop.
  void Start();
  void Stop();

 private:
  void Follow();

  OddsHistory& history_;
  BoardContent& content_;
  BoardEvents& events_;
  const std::chrono::milliseconds interval_;
  ErrorReport report_;
  bool read_once_ = false;
  bool failing_ = false;
  std::int64_t data_version_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BOARD_BOARD_FOLLOWER_H_
