/*
 * Wraps the SQLite calls so that a failure leaves as an exception naming the database. Result
 * codes go through RaiseSqlite, which throws what SqliteError makes of them. A Statement is bound,
 * stepped and read column by column, and must be reset before it is bound again.
 */
#include "history/sqlite_statement.h"

#include "history/odds_history.h"
#include "history/sqlite_odds_history.h"

namespace torvik2pat {

RunError SqliteError(sqlite3* db, int code, const std::string& path) {
  const int err = db != nullptr ? SqliteSystemErrno(db) : 0;
  // The low byte is the primary code; extended codes add detail above it. SQLITE_IOERR_READ, 266,
  // becomes 10, SQLITE_IOERR.
  switch (code & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
      return RunError(kPathFileAccessError, path).set_detail(kNotAHistory);
    case SQLITE_CORRUPT:
      return RunError(kDeviceIoError, path).set_detail(kDamagedHistory);
    case SQLITE_FULL:
      return RunError(kDiskFull, path, err);
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
      return RunError(kPermissionDenied, path, err);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return RunError(kFileAlreadyOpen, path).set_detail(kHistoryLocked);
    case SQLITE_NOMEM:
      return RunError(kOutOfMemory, path);
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
      // Without a system error to go by, the failure counts as a device error.
      return RunError(err != 0 ? ErrorNumberForErrno(err) : kDeviceIoError, path, err);
    default:
      break;
  }
  // A constraint, a misuse, a statement SQLite refuses: not the
  // environment's failure but the program's.
  const char* words = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  // sqlite3_errmsg describes the connection's latest call, so no other call on `db` may come
  // between the failure and this point.
  return RunError(kIllegalFunctionCall, path).set_detail(kHistoryFault, {words});
}

void RaiseSqlite(sqlite3* db, int code, const std::string& path) {
  throw SqliteError(db, code, path);
}

// Stops at the first statement that fails; those before it keep their effect unless a transaction
// around them is rolled back.
void ExecuteSql(sqlite3* db, const std::string& path, const char* sql) {
  if (int code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr); code != SQLITE_OK) {
    RaiseSqlite(db, code, path);
  }
}

// Only the reference to `path` is kept, so the string must outlive the statement. When preparing
// fails SQLite leaves the pointer null, so nothing remains to finalize though the destructor will
// not run.
Statement::Statement(sqlite3* db, const std::string& path, const char* sql) : db_(db), path_(path) {
  if (int code = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); code != SQLITE_OK) {
    RaiseSqlite(db, code, path);
  }
}

// Parameters count from 1, while result columns count from 0.
Statement& Statement::Bind(int at, std::int64_t value) {
  Check(sqlite3_bind_int64(statement_, at, value));
  return *this;
}

Statement& Statement::BindNull(int at) {
  Check(sqlite3_bind_null(statement_, at));
  return *this;
}

// An empty view may have no data at all, which SQLite would take as NULL.
static const char* DataOf(std::string_view text) { return text.empty() ? "" : text.data(); }

// SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the view may end right after the call.
Statement& Statement::BindText(int at, std::string_view text) {
  Check(sqlite3_bind_text(statement_, at, DataOf(text), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT));
  return *this;
}

Statement& Statement::BindBlob(int at, std::string_view bytes) {
  Check(sqlite3_bind_blob(statement_, at, DataOf(bytes), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT));
  return *this;
}

// Text() gives an empty string for NULL, so an empty text reads back unchanged.
Statement& Statement::BindTextOrNull(int at, std::string_view text) {
  return text.empty() ? BindNull(at) : BindText(at, text);
}

bool Statement::Step() {
  const int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  RaiseSqlite(db_, code, path_);
}

// A row, if there is one, is dropped. Bindings survive, so a parameter not bound again keeps its
// value for the next run.
void Statement::Run() {
  Step();
  sqlite3_reset(statement_);
}

// The result of sqlite3_reset only repeats the last step's failure, which Step has already raised.
// Cleared parameters are NULL until bound again.
void Statement::Reset() {
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

// Read as a blob, the bytes come as stored, with no conversion of encoding, and the size keeps
// zero bytes inside. The size is asked for after the data, since fetching the data may convert the
// value.
std::string Statement::Text(int column) const {
  const void* data = sqlite3_column_blob(statement_, column);
  const int size = sqlite3_column_bytes(statement_, column);
  return data == nullptr ? std::string() : std::string(static_cast<const char*>(data), size);
}

void Statement::Check(int code) {
  if (code != SQLITE_OK) RaiseSqlite(db_, code, path_);
}

}  // namespace torvik2pat
