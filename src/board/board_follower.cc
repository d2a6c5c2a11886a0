/*
 * Polls the history on a thread and passes changes on to the content and the events. Refresh uses
 * its fields without a lock, so a direct call must not overlap the running thread; the mutex
 * guards stopping_ and the wait.
 */
#include "board/board_follower.h"

#include <utility>

#include "board/board_day.h"
#include "history/odds_history.h"

namespace torvik2pat {
BoardFollower::BoardFollower(OddsHistory& history, BoardContent& content, BoardEvents& events,
                             std::chrono::milliseconds interval, ErrorReport report)
    : history_(history),
      content_(content),
      events_(events),
      interval_(interval),
      report_(std::move(report)) {}

BoardFollower::~BoardFollower() { Stop(); }

void BoardFollower::Refresh() {
  // Taken before the day is read: a commit in between causes one more reading instead of being
  // missed.
  const std::int64_t data_version = history_.DataVersion();
  if (read_once_ && data_version == data_version_) return;
  std::shared_ptr<const BoardSnapshot> snapshot =
      MakeSnapshot(ReadBoardDay(history_, std::nullopt));
  // Set only after the reading succeeded, so one that throws is tried again.
  read_once_ = true;
  data_version_ = data_version;
  const std::int64_t before = content_.Get()->version;
  content_.Set(snapshot);
  // Published after the content is set, so that a woken stream finds the new day there.
  if (snapshot->version != before) events_.Publish(snapshot->version);
}

void BoardFollower::Start() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A second Start does nothing, and neither does one after Stop.
  if (thread_.joinable() || stopping_) return;
  thread_ = std::thread([this] { Follow(); });
}

void BoardFollower::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // Joined without the mutex, which Follow needs to leave its wait.
  if (thread_.joinable()) thread_.join();
}

void BoardFollower::Follow() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!wake_.wait_for(lock, interval_, [this] { return stopping_; })) {
    lock.unlock();
    try {
      Refresh();
      failing_ = false;
    } catch (const RunError& error) {
      if (!failing_ && report_) report_(error);
      failing_ = true;
    }
    lock.lock();
  }
}

}  // namespace torvik2pat
