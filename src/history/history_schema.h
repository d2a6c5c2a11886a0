// The odds history's schema in one place: the tables and indexes of each of
// its versions, the steps that upgrade a database to the newest, and the
// test that a database holds exactly the program's tables and indexes.
#ifndef TORVIK2PAT_HISTORY_HISTORY_SCHEMA_H_
#define TORVIK2PAT_HISTORY_HISTORY_SCHEMA_H_

#include <sqlite3.h>

#include <string>

namespace torvik2pat {

// "T2PH": what PRAGMA application_id says of a history of this program.
inline constexpr int kHistoryApplicationId = 0x54325048;
// The newest schema's version (PRAGMA user_version).
inline constexpr int kHistorySchemaVersion = 2;
// The oldest version this program reads and upgrades.
inline constexpr int kOldestHistorySchemaVersion = 1;

// The CREATE statements of schema `version` (1 up to the newest), each
// ending in ";\n", as they stand in sqlite_schema.
const char* HistorySchemaSql(int version);

// Raises RunError 75 (not an odds history) naming `path` unless the
// database holds exactly the tables and indexes of schema `version`, each
// with its own CREATE statement: no other table, index, view or trigger.
void CheckSchemaObjects(sqlite3* db, const std::string& path, int version);

// Brings a database of schema `version` to the newest, inside the caller's
// transaction: every version reads back as before.
void UpgradeSchema(sqlite3* db, const std::string& path, int version);

// How a reader reads a schema as it stands, without changing it.
struct SchemaShape {
  // An SQL expression of the table "version" aliased v: its day.
  const char* date_of_version;
  // An SQL expression of the table "race" aliased r: the version whose rows
  // of the table "field" hold the race's fields.
  const char* fields_of_race;
  // The table "field" names a bet by its word ("win"), not its number.
  bool bet_as_word;
};
SchemaShape ShapeOfSchema(int version);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_HISTORY_HISTORY_SCHEMA_H_
