/*
 * Passes version ids from a publisher to waiting streams and limits how many streams are open. One
 * mutex guards the count, the latest id and the stop flag; a condition variable wakes the waiters.
 * Each waiter keeps its own `seen`, so one that comes late still notices a version.
 */
#include "board/board_events.h"

namespace torvik2pat {

bool BoardEvents::OpenStream() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopped_ || open_streams_ >= most_streams_) return false;
  ++open_streams_;
  return true;
}

void BoardEvents::CloseStream() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (open_streams_ > 0) --open_streams_;
}

size_t BoardEvents::OpenStreams() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return open_streams_;
}

std::int64_t BoardEvents::LatestVersion() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return latest_;
}

void BoardEvents::Publish(std::int64_t version_id) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    latest_ = version_id;
  }
  changed_.notify_all();
}

BoardEvents::Wake BoardEvents::Wait(std::int64_t* seen, std::chrono::steady_clock::duration most) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The condition is tested before sleeping, so a version published between two waits returns at
  // once. Of several published meanwhile, only the latest is told.
  changed_.wait_for(lock, most, [&] { return stopped_ || latest_ != *seen; });
  // Tested first, so a stop wins over a version not yet told.
  if (stopped_) return Wake::kStopped;
  if (latest_ == *seen) return Wake::kQuiet;
  *seen = latest_;
  return Wake::kVersion;
}

void BoardEvents::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
  }
  changed_.notify_all();
}

}  // namespace torvik2pat
