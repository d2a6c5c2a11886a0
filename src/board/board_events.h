// The versions the board tells its event streams of, and the count of open
// streams: a stream waits here for the next version, the next keep-alive
// comment or the board's stop.
#ifndef TORVIK2PAT_BOARD_BOARD_EVENTS_H_
#define TORVIK2PAT_BOARD_BOARD_EVENTS_H_

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace torvik2pat {

class BoardEvents {
 public:
  // At most `most_streams` streams open at once.
  explicit BoardEvents(size_t most_streams) : most_streams_(most_streams) {}
  BoardEvents(const BoardEvents&) = delete;
  BoardEvents& operator=(const BoardEvents&) = delete;

  // Takes a place for one stream; false when all are taken or the board
  // stops.
  bool OpenStream();
  // Gives the place back.
  void CloseStream();
  size_t OpenStreams() const;

  // The latest version recorded (0 before any).
  std::int64_t LatestVersion() const;
  // Tells every waiting stream of a version (one later than the last told).
  void Publish(std::int64_t version_id);

  enum class Wake {
    kVersion,  // a version other than *seen was published; *seen is now it
    kQuiet,    // the time passed without one
    kStopped,  // the board stops
  };
  Wake Wait(std::int64_t* seen, std::chrono::steady_clock::duration most);

  // Wakes every waiting stream for good.
  void Stop();

 private:
  const size_t most_streams_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  size_t open_streams_ = 0;
  std::int64_t latest_ = 0;
  bool stopped_ = false;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_BOARD_BOARD_EVENTS_H_
