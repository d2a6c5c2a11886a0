// Opening an odds history: what the file must be before anything reads or
// writes it, the upgrade of an older schema, and reading one that cannot be
// written.
#include "history/odds_history.h"

#include <sqlite3.h>

#include <cerrno>
#include <string>
#include <utility>

#include "base/error.h"
#include "base/file_system.h"
#include "base/system.h"
#include "history/history_schema.h"
#include "history/sqlite_odds_history.h"
#include "history/sqlite_statement.h"

namespace torvik2pat {
namespace {

// Opens the database at `path` (or the URI `uri` when not empty) with
// `flags`, as data only: no code a file holds (views, triggers, functions of
// its schema) runs; raises RunError naming `path`.
std::unique_ptr<SqliteOddsHistory> OpenDatabase(const std::string& path, int flags,
                                                const std::string& uri = {}) {
  sqlite3* db = nullptr;
  const int code = sqlite3_open_v2(uri.empty() ? path.c_str() : uri.c_str(), &db,
                                   flags | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
  auto history = std::make_unique<SqliteOddsHistory>(db, path);
  if (code != SQLITE_OK) RaiseSqlite(db, code, path);
  sqlite3_extended_result_codes(db, 1);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  ExecuteSql(db, path, "PRAGMA trusted_schema = OFF");
  sqlite3_busy_timeout(db, kBusyWaitMs);
  return history;
}

int PragmaNumber(SqliteOddsHistory& history, const char* sql) {
  Statement statement(history.db(), history.path(), sql);
  return statement.Step() ? static_cast<int>(statement.Int(0)) : 0;
}

// The schema version of the database, after checking that it is a history
// this program reads (RunError 75 otherwise); 0 when it holds nothing at
// all.
int SchemaVersionOf(SqliteOddsHistory& history) {
  const int application_id = PragmaNumber(history, "PRAGMA application_id");
  const int version = PragmaNumber(history, "PRAGMA user_version");
  if (application_id == 0 && version == 0 &&
      PragmaNumber(history, "SELECT count(*) FROM sqlite_schema") == 0) {
    return 0;
  }
  if (application_id != kHistoryApplicationId || version < kOldestHistorySchemaVersion) {
    throw RunError(kPathFileAccessError, history.path()).set_detail(kNotAHistory);
  }
  if (version > kHistorySchemaVersion) {
    throw RunError(kPathFileAccessError, history.path())
        .set_detail(kNewerHistory,
                    {std::to_string(version), std::to_string(kHistorySchemaVersion)});
  }
  CheckSchemaObjects(history.db(), history.path(), version);
  return version;
}

// Raises RunError 75 (damaged) unless PRAGMA quick_check finds the database
// whole.
void CheckWhole(SqliteOddsHistory& history) {
  Statement statement(history.db(), history.path(), "PRAGMA quick_check");
  if (!statement.Step() || statement.Text(0) != "ok") {
    throw RunError(kDeviceIoError, history.path()).set_detail(kDamagedHistory);
  }
}

// Raises RunError for a path that is missing (53, when `missing_is_error`),
// or is no plain file; true when it exists.
bool CheckPath(const std::string& path, bool missing_is_error) {
  bool regular = false;
  std::int64_t size = 0;
  if (const int err = StatPath(path, &regular, &size); err != 0) {
    if (err == ENOENT && !missing_is_error) return false;
    RaiseSystemError(err, path);
  }
  if (!regular) {
    throw RunError(kPathFileAccessError, path).set_detail(kNotAHistory);
  }
  return true;
}

// "file:/path?immutable=1": the database read as a file that no one
// changes, without the lock and shared-memory files SQLite would make
// beside it.
std::string ImmutableUri(const std::string& path) {
  std::string uri = "file:";
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= '0' && byte <= '9') || c == '/' || c == '.' || c == '-' || c == '_') {
      uri += c;
    } else {
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0xF];
    }
  }
  return uri + "?immutable=1";
}

// True when the WAL beside `path` holds something (versions not yet in the
// database file).
bool WalHoldsPages(const std::string& path) {
  bool regular = false;
  std::int64_t size = 0;
  return StatPath(path + "-wal", &regular, &size) == 0 && size > 0;
}

// Opens an existing history for reading only. Where SQLite cannot make the
// files it keeps beside a database (a folder that cannot be written), the
// database is read through the WAL and shared memory of a writer that has
// them open, or else, when its WAL holds nothing, as a file no one changes,
// and opened again once it changes. On a read-only mount nothing changes it.
std::unique_ptr<SqliteOddsHistory> OpenReader(const std::string& path) {
  const std::string folder = FolderOfPath(path);
  const bool writable_folder = CheckWritable(folder) == 0;
  const bool read_only_mount = !writable_folder && OnReadOnlyMount(folder);
  const FileState before = FileStateOf(path);
  std::unique_ptr<SqliteOddsHistory> history;
  int version = 0;
  std::string uri = read_only_mount && !WalHoldsPages(path) ? ImmutableUri(path) : "";
  try {
    history = OpenDatabase(path, SQLITE_OPEN_READONLY, uri);
    version = SchemaVersionOf(*history);
  } catch (const RunError& error) {
    if (error.detail_kind() != 0 || !uri.empty() || WalHoldsPages(path)) throw;
    uri = ImmutableUri(path);
    history = OpenDatabase(path, SQLITE_OPEN_READONLY, uri);
    version = SchemaVersionOf(*history);
  }
  history->set_uri(uri);
  history->NoteFileIdentity();
  if (version == 0) throw RunError(kPathFileAccessError, path).set_detail(kNotAHistory);
  history->set_schema_version(version);
  if (!writable_folder && !read_only_mount) history->FollowFile(before);
  // A reader never writes, whatever a statement would ask.
  Statement(history->db(), path, "PRAGMA query_only = ON").Run();
  return history;
}

}  // namespace

std::unique_ptr<OddsHistory> SqliteOddsHistory::OpenAgain() {
  std::unique_ptr<SqliteOddsHistory> again =
      OpenDatabase(path_, writable_ ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, uri_);
  again->set_schema_version(schema_version_);
  again->set_uri(uri_);
  again->set_writable(writable_);
  again->device_ = device_;
  again->inode_ = inode_;
  return again;
}

std::string_view BetWord(Bet bet) {
  switch (bet) {
    case Bet::kBracket:
      return "bracket";
    case Bet::kWin:
      return "win";
    case Bet::kPlace:
      return "place";
    case Bet::kQuinella:
      return "quinella";
  }
  return "";
}

namespace {

// Raises RunError when the folder of a history still to be made cannot
// take it: SQLite, after the refused create, looks at the path once more
// and is left with "no such file".
void CheckFolderTakesNewFile(const std::string& path) {
  const std::string folder = FolderOfPath(path);
  bool regular = false;
  std::int64_t size = 0;
  if (const int err = StatPath(folder, &regular, &size); err != 0) {
    if (err == ENOENT) throw RunError(kPathNotFound, path, err);
    RaiseSystemError(err, path);
  }
  if (regular) throw RunError(kPathFileAccessError, path, ENOTDIR);
  if (const int err = CheckWritable(folder); err != 0) RaiseSystemError(err, path);
}

}  // namespace

std::unique_ptr<OddsHistory> OddsHistory::Open(const std::string& path) {
  if (!CheckPath(path, false)) {
    CheckFolderTakesNewFile(path);
  } else {
    // Looked at without a write first: a file that is no history stays as
    // it is, not even a journal is made beside it.
    // A damaged one is refused before recording.
    std::unique_ptr<SqliteOddsHistory> existing = OpenDatabase(path, SQLITE_OPEN_READONLY);
    if (SchemaVersionOf(*existing) != 0) CheckWhole(*existing);
  }
  std::unique_ptr<SqliteOddsHistory> history =
      OpenDatabase(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  ExecuteSql(history->db(), path, "PRAGMA journal_mode = WAL");
  ExecuteSql(history->db(), path, "BEGIN IMMEDIATE");
  try {
    // Another writer may have made or upgraded it meanwhile.
    const int version = SchemaVersionOf(*history);
    if (version == 0) {
      ExecuteSql(history->db(), path, HistorySchemaSql(kHistorySchemaVersion));
      ExecuteSql(history->db(), path,
                 ("PRAGMA application_id = " + std::to_string(kHistoryApplicationId)).c_str());
      ExecuteSql(history->db(), path,
                 ("PRAGMA user_version = " + std::to_string(kHistorySchemaVersion)).c_str());
    } else if (version < kHistorySchemaVersion) {
      UpgradeSchema(history->db(), path, version);
    }
    ExecuteSql(history->db(), path, "COMMIT");
  } catch (...) {
    sqlite3_exec(history->db(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  history->set_schema_version(kHistorySchemaVersion);
  history->set_writable(true);
  history->NoteFileIdentity();
  return history;
}

std::unique_ptr<OddsHistory> OddsHistory::OpenToRead(const std::string& path) {
  CheckPath(path, true);
  return OpenReader(path);
}

void SqliteOddsHistory::RefreshReader() {
  if (follow_file_ && FileStateOf(path_) != file_state_) {
    std::unique_ptr<SqliteOddsHistory> fresh = OpenReader(path_);
    std::swap(db_, fresh->db_);
    uri_ = fresh->uri_;
    file_state_ = fresh->file_state_;
    device_ = fresh->device_;
    inode_ = fresh->inode_;
    set_schema_version(fresh->schema_version_);
    ++reopened_;
    return;
  }
  if (PragmaNumber(*this, "PRAGMA user_version") != schema_version_) {
    set_schema_version(SchemaVersionOf(*this));
    ++reopened_;
  }
}

}  // namespace torvik2pat
