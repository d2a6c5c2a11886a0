// Recording the versions that a command commits in the odds history: the
// source's content hash taken as the conversion reads it, and the committed
// files read back from the target folder.
#ifndef TORVIK2PAT_CLI_HISTORY_RECORDING_H_
#define TORVIK2PAT_CLI_HISTORY_RECORDING_H_

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "base/content_hash.h"
#include "base/error.h"
#include "files/win_odds.h"
#include "history/odds_history.h"
#include "odds/source_reader.h"

namespace torvik2pat {

class FileSystem;

// The bytes of another input, hashed as they are read (from the start again
// after a Rewind).
class HashingInput : public ByteInput {
 public:
  explicit HashingInput(std::unique_ptr<ByteInput> input);
  int Read(char* buffer, size_t size, size_t* got) override;
  int Rewind() override;
  // ContentHash of all of the input's bytes: those not read yet (after a
  // Ctrl-Z, where the conversion stops) are read first. Raises RunError
  // naming `name` when they cannot be read. The input is spent afterwards.
  std::string Finish(const std::string& name);

 private:
  std::unique_ptr<ByteInput> input_;
  std::unique_ptr<ContentHasher> hasher_;
};

// Records the version of `source` (its bytes' hash `content_hash`) whose
// files `names` (in the order written) were committed just now in the folder
// of `target_files`, read back from there, as committed at `committed_at`
// (the clock's moment of the commit), and checkpoints it into the database
// file. Returns false when it is the same as the day's last version of the
// source. Raises RunError naming a file that cannot be read back, or the
// database.
bool RecordCommittedVersion(OddsHistory& history, FileSystem& target_files,
                            const std::string& source, const std::string& content_hash,
                            const std::vector<std::string>& names, const ClockTime& committed_at);

// The files `names` as the folder of `target_files` holds them now, each
// read once; a file that cannot be read back (gone already) is left out,
// the first such error in *unread.
std::vector<CommittedFile> ReadCommittedFiles(FileSystem& target_files,
                                              const std::vector<std::string>& names,
                                              std::optional<RunError>* unread);

// The win odds of the "zo-" files among `files`, in their order.
std::vector<HorseWinOdds> WinOddsOfFiles(const std::vector<CommittedFile>& files);

// What recording a version came to.
struct RecordingOutcome {
  // Versions recorded now (waiting ones too); a version the same as the
  // day's last one of its source is none.
  int recorded = 0;
  // Versions kept to record later: the history is locked by another
  // writer (waited for at most 2 s).
  int waiting = 0;
  // A reader kept the versions from the database file: it needs its WAL
  // (the "-wal" file) for now.
  bool needs_wal = false;
  // A waiting version that failed since, for another reason than the lock,
  // while tried again in the background; it is not kept.
  std::optional<RunError> failed_waiting;
};

// Records the versions a run commits, one after the other, on a connection
// of its own: each is checkpointed into the database file; a version that
// finds the history locked by another writer is kept, and recorded once the
// lock is gone: tried again every second on a thread of its own, and before
// the next version.
class VersionRecorder {
 public:
  // Records into another connection to `history`, the versions `waiting`
  // first (those another recorder kept).
  explicit VersionRecorder(OddsHistory& history, std::deque<VersionToRecord> waiting = {});
  // Stops the trying again; versions still waiting are not recorded.
  ~VersionRecorder();
  VersionRecorder(const VersionRecorder&) = delete;
  VersionRecorder& operator=(const VersionRecorder&) = delete;

  // Records the versions waiting and then `version`. Raises RunError of any
  // failure but a lock; then the version that failed is not kept, and those
  // after it wait.
  RecordingOutcome Record(VersionToRecord version);
  // The versions still waiting, which it then no longer records.
  std::deque<VersionToRecord> TakeWaiting();

 private:
  // Records what waits while nothing else does (the caller holds mutex_);
  // *outcome counts it. Raises as Record does.
  void RecordWaiting(RecordingOutcome* outcome);
  // The thread: tries again every second while versions wait.
  void TryAgain();

  std::unique_ptr<OddsHistory> history_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<VersionToRecord> waiting_;
  std::optional<RunError> failed_waiting_;
  bool stopping_ = false;
  bool trying_runs_ = false;
  std::thread trying_;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_HISTORY_RECORDING_H_
