// The odds history in SQLite: the connection, its schema's version, and the
// reading and recording of the interface.
#ifndef TORVIK2PAT_HISTORY_SQLITE_ODDS_HISTORY_H_
#define TORVIK2PAT_HISTORY_SQLITE_ODDS_HISTORY_H_

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "history/history_schema.h"
#include "history/odds_history.h"

namespace torvik2pat {

// How long a statement waits for another connection's lock.
inline constexpr int kBusyWaitMs = 2000;
// How long a checkpoint waits for readers.
inline constexpr int kCheckpointWaitMs = 1000;

// What tells that another process changed a database file: the file's
// identity, size and time, and the identity of the WAL and shared-memory
// files beside it (zero when missing).
struct FileState {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified_ns = 0;
  std::uint64_t wal_inode = 0;
  std::uint64_t shm_inode = 0;
  bool operator==(const FileState&) const = default;
};
FileState FileStateOf(const std::string& path);
// What `path` names (links followed): 0 with whether it is a plain file and
// its size, or the errno.
int StatPath(const std::string& path, bool* regular, std::int64_t* size);
// Whether `folder` is on a file system mounted read-only.
bool OnReadOnlyMount(const std::string& folder);
// The errno of the system's error that SQLite met last on `db`, 0 for none:
// sqlite3_system_errno gives errno on POSIX, the system's own error code on
// Windows (ERROR_SHARING_VIOLATION, not EBUSY).
int SqliteSystemErrno(sqlite3* db);

class SqliteOddsHistory : public OddsHistory {
 public:
  // Takes `db` (opened on `path`), closing it with the object.
  SqliteOddsHistory(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
  ~SqliteOddsHistory() override { sqlite3_close_v2(db_); }

  sqlite3* db() const { return db_; }
  const std::string& path() const { return path_; }
  // The schema the reading reads.
  void set_schema_version(int version) {
    schema_version_ = version;
    shape_ = ShapeOfSchema(version);
  }
  // Opened to record, or to read only.
  void set_writable(bool writable) { writable_ = writable; }
  // The URI it was opened by, when not its path.
  void set_uri(std::string uri) { uri_ = std::move(uri); }
  // A reader that cannot make the files SQLite keeps beside the database
  // (a folder it may not write, another user's writer): the file as it was
  // just before the opening, and opened again when it changes.
  void FollowFile(FileState before) {
    follow_file_ = true;
    file_state_ = before;
  }

  // The file's device and inode at the opening, for FileGoneFromPath.
  void NoteFileIdentity() {
    const FileState state = FileStateOf(path_);
    device_ = state.device;
    inode_ = state.inode;
  }

  std::unique_ptr<OddsHistory> OpenAgain() override;
  bool FileGoneFromPath() override {
    const FileState state = FileStateOf(path_);
    return state.device != device_ || state.inode != inode_;
  }
  bool Record(const VersionToRecord& version) override;
  bool Checkpoint() override;
  std::vector<RecordedWinOdds> LastVersionWinOdds() override;
  std::vector<RecordedWinOdds> WinOddsOfVersion(std::int64_t version_id) override;
  std::vector<RecordedVersion> Versions() override;
  std::vector<HistoryDay> Days() override;
  std::optional<std::string> LatestDay() override;
  std::vector<RecordedVersion> VersionsOfDay(const std::string& date) override;
  std::int64_t DataVersion() override;
  void ForEachField(const std::optional<std::string>& race_id, const std::vector<Bet>& bets,
                    const FieldVisitor& visit) override;
  void ForEachFieldOfDay(const std::string& date, const std::optional<std::string>& race_id,
                         const std::vector<Bet>& bets, const FieldVisitor& visit) override;

 private:
  // The versions of one day, or of every day when `date` is null.
  void VisitFields(const std::string* date, const std::optional<std::string>& race_id,
                   const std::vector<Bet>& bets, const FieldVisitor& visit);
  std::vector<RecordedVersion> VersionsWhere(const std::string* date);
  bool RecordInTransaction(const VersionToRecord& version);
  // For a reader, before it asks whether the history changed: opens the
  // file again when another process changed it under a connection that
  // cannot see that (FollowFile), and reads the schema again when a writer
  // upgraded it. Each counts as a change (reopened_).
  void RefreshReader();

  sqlite3* db_;
  std::string path_;
  int schema_version_ = kHistorySchemaVersion;
  SchemaShape shape_ = ShapeOfSchema(kHistorySchemaVersion);
  bool writable_ = false;
  std::string uri_;
  bool follow_file_ = false;
  FileState file_state_;
  std::int64_t reopened_ = 0;
  std::uint64_t device_ = 0;
  std::uint64_t inode_ = 0;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_HISTORY_SQLITE_ODDS_HISTORY_H_
