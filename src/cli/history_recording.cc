/*
 * Hashes a source while it is read, reads committed files back, and records versions in the odds
 * history, keeping those that meet a lock. VersionRecorder has one queue, oldest version first,
 * which both Record and a background thread empty through RecordWaiting. mutex_ guards the queue,
 * the flags and the use of the connection, so the two never record at once.
 */
#include "cli/history_recording.h"

#include <chrono>
#include <utility>

#include "base/error.h"
#include "base/file_system.h"
#include "base/stop_signals.h"

namespace torvik2pat {

HashingInput::HashingInput(std::unique_ptr<ByteInput> input)
    : input_(std::move(input)), hasher_(std::make_unique<ContentHasher>()) {}

int HashingInput::Read(char* buffer, size_t size, size_t* got) {
  const int err = input_->Read(buffer, size, got);
  if (err == 0) hasher_->Add(std::string_view(buffer, *got));
  return err;
}

int HashingInput::Rewind() {
  const int err = input_->Rewind();
  // A new hasher drops the bytes counted before, which will be read again; a failed rewind keeps
  // the old one.
  if (err == 0) hasher_ = std::make_unique<ContentHasher>();
  return err;
}

std::string HashingInput::Finish(const std::string& name) {
  char buffer[65536];
  size_t got = 0;
  int err = 0;
  // Read itself feeds the hasher, so the loop needs no body; it ends at an error or at a read of 0
  // bytes.
  while ((err = Read(buffer, sizeof buffer, &got)) == 0 && got > 0) {
  }
  if (err != 0) RaiseSystemError(err, name);
  return hasher_->Finish();
}

bool RecordCommittedVersion(OddsHistory& history, FileSystem& target_files,
                            const std::string& source, const std::string& content_hash,
                            const std::vector<std::string>& names, const ClockTime& committed_at) {
  std::optional<RunError> unread;
  VersionToRecord version{source, content_hash, committed_at.ms_since_epoch,
                          committed_at.utc_offset_minutes,
                          ReadCommittedFiles(target_files, names, &unread)};
  // Thrown before anything is recorded, so a version never enters the history with some of its
  // files left out.
  if (unread) throw *unread;
  const bool recorded = history.Record(version);
  // A reader in the way now leaves it to the close.
  if (recorded) history.Checkpoint();
  return recorded;
}

std::vector<CommittedFile> ReadCommittedFiles(FileSystem& target_files,
                                              const std::vector<std::string>& names,
                                              std::optional<RunError>* unread) {
  std::vector<CommittedFile> files;
  files.reserve(names.size());
  for (const std::string& name : names) {
    std::string bytes;
    if (int err = ReadFileBytes(target_files, name, &bytes); err != 0) {
      if (!*unread) *unread = RunError(ErrorNumberForErrno(err), name, err);
      continue;
    }
    files.push_back({name, std::move(bytes)});
  }
  return files;
}

std::vector<HorseWinOdds> WinOddsOfFiles(const std::vector<CommittedFile>& files) {
  std::vector<HorseWinOdds> odds;
  for (const CommittedFile& file : files) {
    const std::vector<HorseWinOdds> horses = WinOddsOfFile(file.name, file.bytes);
    odds.insert(odds.end(), horses.begin(), horses.end());
  }
  return odds;
}

VersionRecorder::VersionRecorder(OddsHistory& history, std::deque<VersionToRecord> waiting)
    : history_(history.OpenAgain()), waiting_(std::move(waiting)) {}

VersionRecorder::~VersionRecorder() {
  {
    // Set under the mutex, so that the thread cannot miss it between checking stopping_ and
    // starting to wait. The lock is released before the join because the thread needs it to
    // finish.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (trying_.joinable()) trying_.join();
}

RecordingOutcome VersionRecorder::Record(VersionToRecord version) {
  std::unique_lock<std::mutex> lock(mutex_);
  waiting_.push_back(std::move(version));
  RecordingOutcome outcome;
  outcome.failed_waiting = std::move(failed_waiting_);
  // Moving from an optional leaves it engaged, so without the reset the same failure would be
  // reported again.
  failed_waiting_.reset();
  RecordWaiting(&outcome);
  if (!waiting_.empty() && !trying_runs_) {
    // A thread that ended needs nothing of the lock held here.
    if (trying_.joinable()) trying_.join();
    // Set before the thread starts and cleared by it under the mutex, so at most one thread tries
    // at a time.
    trying_runs_ = true;
    trying_ = StartThreadBeside([this] { TryAgain(); });
  }
  return outcome;
}

std::deque<VersionToRecord> VersionRecorder::TakeWaiting() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(waiting_, {});
}

// A version leaves the queue only once Record has returned or failed for a reason other than the
// lock. With three waiting and the lock met at the second, recorded is 1 and waiting is 2, order
// kept. A version that Record returns false for is removed uncounted.
void VersionRecorder::RecordWaiting(RecordingOutcome* outcome) {
  while (!waiting_.empty()) {
    try {
      if (history_->Record(waiting_.front())) ++outcome->recorded;
    } catch (const RunError& error) {
      // The version that failed for another reason is said and dropped;
      // those after it wait.
      if (error.detail_kind() != kHistoryLocked) waiting_.pop_front();
      if (error.detail_kind() != kHistoryLocked) throw;
      break;
    }
    waiting_.pop_front();
  }
  outcome->waiting = static_cast<int>(waiting_.size());
  if (outcome->recorded > 0) outcome->needs_wal = !history_->Checkpoint();
}

void VersionRecorder::TryAgain() {
  // The stop signals go to the thread that converts (StartThreadBeside).
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_ && !waiting_.empty()) {
    // The wait releases the mutex, so Record and TakeWaiting can run between tries; if they empty
    // the queue, the loop ends after the next wake.
    wake_.wait_for(lock, std::chrono::seconds(1));
    if (stopping_) break;
    RecordingOutcome outcome;
    try {
      RecordWaiting(&outcome);
    } catch (const RunError& error) {
      // Said with the next version.
      failed_waiting_ = error;
    }
  }
  trying_runs_ = false;
}

}  // namespace torvik2pat
