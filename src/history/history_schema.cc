#include "history/history_schema.h"

#include <string>
#include <tuple>
#include <vector>

#include "base/error.h"
#include "history/odds_history.h"
#include "history/sqlite_statement.h"

namespace torvik2pat {
namespace {

constexpr const char* kSchemaVersion1 = R"sql(
CREATE TABLE version (
  id INTEGER PRIMARY KEY,
  source TEXT NOT NULL,
  content_hash TEXT NOT NULL UNIQUE,
  committed_at_ms INTEGER NOT NULL,
  utc_offset_minutes INTEGER NOT NULL
);
CREATE TABLE race (
  version_id INTEGER NOT NULL REFERENCES version(id),
  position INTEGER NOT NULL,
  race_id TEXT NOT NULL,
  course BLOB NOT NULL,
  meeting BLOB NOT NULL,
  day BLOB NOT NULL,
  race_number INTEGER NOT NULL,
  race_name BLOB NOT NULL,
  race_class BLOB NOT NULL,
  odds_time TEXT,
  odds_now INTEGER NOT NULL,
  PRIMARY KEY (version_id, race_id)
);
CREATE TABLE field (
  version_id INTEGER NOT NULL,
  race_id TEXT NOT NULL,
  bet TEXT NOT NULL,
  position INTEGER NOT NULL,
  runner TEXT NOT NULL,
  odds TEXT,
  odds_high TEXT,
  scratched INTEGER NOT NULL,
  PRIMARY KEY (version_id, race_id, bet, position),
  FOREIGN KEY (version_id, race_id) REFERENCES race(version_id, race_id)
);
)sql";

// A race's fields are stored once for as long as they stay the same within
// a day and source: each version's race row names the version that stored
// them. Keys are the tables' order (WITHOUT ROWID), so no row holds its
// key twice.
constexpr const char* kSchemaVersion2 = R"sql(
CREATE TABLE version (
  id INTEGER PRIMARY KEY,
  source TEXT NOT NULL,
  content_hash TEXT NOT NULL,
  committed_at_ms INTEGER NOT NULL,
  utc_offset_minutes INTEGER NOT NULL,
  date TEXT NOT NULL
);
CREATE INDEX version_by_date ON version (date);
CREATE TABLE race (
  version_id INTEGER NOT NULL,
  position INTEGER NOT NULL,
  race_id TEXT NOT NULL,
  course BLOB NOT NULL,
  meeting BLOB NOT NULL,
  day BLOB NOT NULL,
  race_number INTEGER NOT NULL,
  race_name BLOB NOT NULL,
  race_class BLOB NOT NULL,
  odds_time TEXT,
  odds_now INTEGER NOT NULL,
  fields_version_id INTEGER NOT NULL,
  PRIMARY KEY (version_id, position)
) WITHOUT ROWID;
CREATE UNIQUE INDEX race_by_id ON race (race_id, version_id);
CREATE TABLE field (
  version_id INTEGER NOT NULL,
  race_id TEXT NOT NULL,
  bet INTEGER NOT NULL,
  position INTEGER NOT NULL,
  runner TEXT NOT NULL,
  odds TEXT,
  odds_high TEXT,
  scratched INTEGER NOT NULL,
  PRIMARY KEY (version_id, race_id, bet, position)
) WITHOUT ROWID;
)sql";

// Version 1 to 2: each version's day (the local date of its commit, as
// version 1 stored no header date), bets by their number, every race
// holding its own fields.
// Version 1 to 2: each version's day (the local date of its commit, as
// version 1 stored no header date), bets by their number, every race
// holding its own fields. The new tables are made by the newest schema's
// own statements between these two steps.
constexpr const char* kUpgrade1To2Before = R"sql(
ALTER TABLE field RENAME TO field_1;
ALTER TABLE race RENAME TO race_1;
ALTER TABLE version RENAME TO version_1;
)sql";
constexpr const char* kUpgrade1To2After = R"sql(
INSERT INTO version SELECT id, source, content_hash, committed_at_ms, utc_offset_minutes,
  date((committed_at_ms + utc_offset_minutes * 60000) / 1000, 'unixepoch') FROM version_1;
INSERT INTO race SELECT version_id, position, race_id, course, meeting, day, race_number,
  race_name, race_class, odds_time, odds_now, version_id FROM race_1;
INSERT INTO field SELECT version_id, race_id,
  CASE bet WHEN 'bracket' THEN 0 WHEN 'win' THEN 1 WHEN 'place' THEN 2 ELSE 3 END,
  position, runner, odds, odds_high, scratched FROM field_1;
DROP TABLE field_1;
DROP TABLE race_1;
DROP TABLE version_1;
PRAGMA user_version = 2;
)sql";

using SchemaObject = std::tuple<std::string, std::string, std::string, std::string>;

// The tables and indexes of the database, each with its CREATE statement
// (empty for an index SQLite makes for a key); statistics of ANALYZE are
// left out, as they hold no code.
std::vector<SchemaObject> SchemaObjects(sqlite3* db, const std::string& path) {
  Statement statement(db, path,
                      "SELECT type, name, tbl_name, sql FROM sqlite_schema "
                      "WHERE name NOT LIKE 'sqlite\\_stat%' ESCAPE '\\' ORDER BY type, name");
  std::vector<SchemaObject> objects;
  while (statement.Step()) {
    objects.emplace_back(statement.Text(0), statement.Text(1), statement.Text(2),
                         statement.Text(3));
  }
  return objects;
}

}  // namespace

const char* HistorySchemaSql(int version) {
  return version == 1 ? kSchemaVersion1 : kSchemaVersion2;
}

void CheckSchemaObjects(sqlite3* db, const std::string& path, int version) {
  sqlite3* expected = nullptr;
  const std::string memory = ":memory:";
  if (int code = sqlite3_open(memory.c_str(), &expected); code != SQLITE_OK) {
    sqlite3_close(expected);
    RaiseSqlite(nullptr, code, memory);
  }
  std::vector<SchemaObject> objects;
  try {
    ExecuteSql(expected, memory, HistorySchemaSql(version));
    objects = SchemaObjects(expected, memory);
  } catch (...) {
    sqlite3_close(expected);
    throw;
  }
  sqlite3_close(expected);
  if (SchemaObjects(db, path) != objects) {
    throw RunError(kPathFileAccessError, path).set_detail(kNotAHistory);
  }
}

void UpgradeSchema(sqlite3* db, const std::string& path, int version) {
  if (version == 1) {
    ExecuteSql(db, path, kUpgrade1To2Before);
    ExecuteSql(db, path, kSchemaVersion2);
    ExecuteSql(db, path, kUpgrade1To2After);
  }
}

SchemaShape ShapeOfSchema(int version) {
  if (version == 1) {
    return {"date((v.committed_at_ms + v.utc_offset_minutes * 60000) / 1000, 'unixepoch')",
            "r.version_id", true};
  }
  return {"v.date", "r.fields_version_id", false};
}

}  // namespace torvik2pat
