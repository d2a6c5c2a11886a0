// SQLite calls of the odds history: a failed call as a RunError naming the
// database, and a prepared statement finalized with its object.
#ifndef TORVIK2PAT_HISTORY_SQLITE_STATEMENT_H_
#define TORVIK2PAT_HISTORY_SQLITE_STATEMENT_H_

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"

namespace torvik2pat {

// The RunError for a failed SQLite call (result `code`) on the database
// `db` (null when it could not be opened) at `path`: a file that is no
// database, a damaged one, a lock, a full disk, a permission or the
// system's failure by their numbers; any other failure is a fault of the
// program, error 5 with SQLite's own words as its detail.
RunError SqliteError(sqlite3* db, int code, const std::string& path);

[[noreturn]] void RaiseSqlite(sqlite3* db, int code, const std::string& path);

// Runs `sql` (one or more statements without results).
void ExecuteSql(sqlite3* db, const std::string& path, const char* sql);

class Statement {
 public:
  Statement(sqlite3* db, const std::string& path, const char* sql);
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int at, std::int64_t value);
  Statement& BindNull(int at);
  // An empty text is bound as an empty text, never as NULL.
  Statement& BindText(int at, std::string_view text);
  Statement& BindBlob(int at, std::string_view bytes);
  // An empty text as NULL.
  Statement& BindTextOrNull(int at, std::string_view text);

  // True while there is a row; raises on a failure.
  bool Step();
  // Steps once and makes the statement ready to run again.
  void Run();
  void Reset();

  std::int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
  bool IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
  std::string Text(int column) const;

 private:
  void Check(int code);

  sqlite3* db_;
  const std::string& path_;
  sqlite3_stmt* statement_ = nullptr;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_HISTORY_SQLITE_STATEMENT_H_
