/*
 * Reads recorded versions back out of the database and copies its WAL into the file. Each query
 * that touches days or fields is put together from the SQL pieces in shape_, so the same code
 * reads files of different schemas. Races come from one statement; for each race a FieldReader
 * runs a second one under the version id that holds its fields, which may be an earlier version's.
 * Rows are read by column number, so a SELECT list and the code reading it must change together.
 */
#include "history/sqlite_odds_history.h"

#include <iterator>
#include <string>

#include "files/race_label.h"
#include "history/sqlite_statement.h"

namespace torvik2pat {
namespace {

// Used when a caller names no bets; this is then the order of the visits.
constexpr Bet kAllBets[] = {Bet::kBracket, Bet::kWin, Bet::kPlace, Bet::kQuinella};

// Takes six columns from `first` on, in the order VersionColumns lists them.
RecordedVersion VersionOfRow(const Statement& statement, int first) {
  return {statement.Int(first),
          statement.Text(first + 1),
          statement.Text(first + 2),
          statement.Int(first + 3),
          static_cast<int>(statement.Int(first + 4)),
          statement.Text(first + 5)};
}

// The query must give the table version the alias `v`. The day comes last, as an SQL expression
// that depends on the schema.
std::string VersionColumns(const SchemaShape& shape) {
  return std::string("v.id, v.source, v.content_hash, v.committed_at_ms, v.utc_offset_minutes, ") +
         shape.date_of_version;
}

// Reads the fields of one race, one bet at a time, in the files' list order.
class FieldReader {
 public:
  // Prepared once, then run again for each race and bet. Shape and path are held by reference and
  // must outlive the reader.
  FieldReader(sqlite3* db, const std::string& path, const SchemaShape& shape)
      : shape_(shape),
        statement_(db, path,
                   "SELECT position, runner, odds, odds_high, scratched FROM field "
                   "WHERE version_id = ?1 AND race_id = ?2 AND bet = ?3 ORDER BY position") {}

  template <typename Visit>
  void ForEach(std::int64_t fields_version_id, const std::string& race_id, Bet bet,
               const Visit& visit) {
    // Has to precede the binds: SQLite refuses to bind to a statement that was stepped and not
    // reset.
    statement_.Reset();
    statement_.Bind(1, fields_version_id).BindText(2, race_id);
    if (shape_.bet_as_word) {
      statement_.BindText(3, BetWord(bet));
    } else {
      // Here the enum's own number is the stored value, from 0 for kBracket to 3 for kQuinella, so
      // reordering Bet would misread such a file.
      statement_.Bind(3, static_cast<int>(bet));
    }
    // One object is refilled for each row, so a visitor that keeps a field must copy it.
    RecordedField field;
    field.bet = bet;
    while (statement_.Step()) {
      field.position = static_cast<int>(statement_.Int(0));
      field.runner = statement_.Text(1);
      field.odds = statement_.Text(2);
      field.odds_high = statement_.Text(3);
      field.scratched = statement_.Int(4) != 0;
      visit(field);
    }
  }

 private:
  const SchemaShape& shape_;
  Statement statement_;
};

}  // namespace

bool SqliteOddsHistory::Checkpoint() {
  sqlite3_busy_timeout(db_, kCheckpointWaitMs);
  // RESTART also waits until no reader still uses the WAL, so that the next writer can begin it
  // again from its start.
  const int code =
      sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
  // Put back before the return or the raise, so that later statements wait the full 2000 ms again.
  sqlite3_busy_timeout(db_, kBusyWaitMs);
  if (code == SQLITE_BUSY || code == SQLITE_LOCKED) return false;
  if (code != SQLITE_OK) RaiseSqlite(db_, code, path_);
  return true;
}

std::vector<RecordedWinOdds> SqliteOddsHistory::LastVersionWinOdds() {
  Statement last(db_, path_, "SELECT max(id) FROM version");
  // max() over an empty table still gives one row, holding NULL; the NULL is what marks an empty
  // history.
  if (!last.Step() || last.IsNull(0)) return {};
  return WinOddsOfVersion(last.Int(0));
}

// An id that was not recorded matches no race and gives an empty list.
std::vector<RecordedWinOdds> SqliteOddsHistory::WinOddsOfVersion(std::int64_t version_id) {
  std::vector<RecordedWinOdds> odds;
  Statement races(db_, path_,
                  (std::string("SELECT r.race_id, r.race_name, ") + shape_.fields_of_race +
                   ", r.course, r.race_number"
                   " FROM race r WHERE r.version_id = ? ORDER BY r.position")
                      .c_str());
  races.Bind(1, version_id);
  FieldReader fields(db_, path_, shape_);
  while (races.Step()) {
    const std::string race_id = races.Text(0);
    const std::string race_name = races.Text(1);
    const std::string label = RaceLabel(races.Text(3), static_cast<int>(races.Int(4)));
    // Column 2 is the version whose fields count for this race: if version 7 left a race as
    // version 5 stored it, the fields are read under 5.
    fields.ForEach(races.Int(2), race_id, Bet::kWin, [&](const RecordedField& field) {
      odds.push_back({race_id, race_name, field.position, field.odds, field.scratched, label});
    });
  }
  return odds;
}

// A null `date` means every day. The filter compares the same expression that fills
// RecordedVersion::date, so the two cannot disagree.
std::vector<RecordedVersion> SqliteOddsHistory::VersionsWhere(const std::string* date) {
  std::string sql = "SELECT " + VersionColumns(shape_) + " FROM version v";
  if (date != nullptr) sql += std::string(" WHERE ") + shape_.date_of_version + " = ?1";
  sql += " ORDER BY v.id";
  Statement statement(db_, path_, sql.c_str());
  if (date != nullptr) statement.BindText(1, *date);
  std::vector<RecordedVersion> versions;
  while (statement.Step()) versions.push_back(VersionOfRow(statement, 0));
  return versions;
}

std::vector<RecordedVersion> SqliteOddsHistory::Versions() { return VersionsWhere(nullptr); }

std::vector<RecordedVersion> SqliteOddsHistory::VersionsOfDay(const std::string& date) {
  return VersionsWhere(&date);
}

std::vector<HistoryDay> SqliteOddsHistory::Days() {
  // The join repeats a version for each of its races, hence the DISTINCT counts: two versions with
  // the same 12 race ids make 24 rows, but 2 versions and 12 races. LEFT JOIN keeps a version
  // without races, whose NULL race id is not counted.
  const std::string sql =
      std::string("SELECT d, count(DISTINCT id), count(DISTINCT race_id) FROM (SELECT ") +
      shape_.date_of_version +
      " AS d, v.id AS id, r.race_id AS race_id FROM version v "
      "LEFT JOIN race r ON r.version_id = v.id) GROUP BY d ORDER BY d";
  Statement statement(db_, path_, sql.c_str());
  std::vector<HistoryDay> days;
  while (statement.Step()) {
    days.push_back({statement.Text(0), static_cast<int>(statement.Int(1)),
                    static_cast<int>(statement.Int(2))});
  }
  return days;
}

std::optional<std::string> SqliteOddsHistory::LatestDay() {
  Statement statement(
      db_, path_,
      (std::string("SELECT max(") + shape_.date_of_version + ") FROM version v").c_str());
  if (!statement.Step() || statement.IsNull(0)) return std::nullopt;
  return statement.Text(0);
}

std::int64_t SqliteOddsHistory::DataVersion() {
  // Comes before the statement is prepared, since it may open the file again and the statement
  // must belong to the current connection.
  if (!writable_) RefreshReader();
  // A new connection's count may repeat a number already seen, so the openings go in the upper
  // half: with reopened_ at 1 and a count of 3 the result is 4294967299, not 3.
  Statement statement(db_, path_, "PRAGMA data_version");
  // SQLite's count of other connections' commits is small; each opening
  // again moves the whole number on.
  return (reopened_ << 32) + (statement.Step() ? statement.Int(0) : 0);
}

void SqliteOddsHistory::ForEachField(const std::optional<std::string>& race_id,
                                     const std::vector<Bet>& bets, const FieldVisitor& visit) {
  VisitFields(nullptr, race_id, bets, visit);
}

void SqliteOddsHistory::ForEachFieldOfDay(const std::string& date,
                                          const std::optional<std::string>& race_id,
                                          const std::vector<Bet>& bets, const FieldVisitor& visit) {
  VisitFields(&date, race_id, bets, visit);
}

void SqliteOddsHistory::VisitFields(const std::string* date,
                                    const std::optional<std::string>& race_id,
                                    const std::vector<Bet>& bets, const FieldVisitor& visit) {
  // Versions in the order recorded, each one's races in file order, read
  // along the keys: nothing is sorted, whatever the size of the history.
  std::string sql = "SELECT " + VersionColumns(shape_) +
                    ", r.race_id, r.position, r.course, r.meeting, r.day, r.race_number, "
                    "r.race_name, r.race_class, r.odds_time, r.odds_now, " +
                    shape_.fields_of_race + " FROM version v JOIN race r ON r.version_id = v.id";
  // Continues the ON clause, so it must stand before any WHERE. The numbered parameters keep the
  // race at 2 even when no date is bound at 1.
  if (race_id) sql += " AND r.race_id = ?2";
  if (date != nullptr) sql += std::string(" WHERE ") + shape_.date_of_version + " = ?1";
  sql += " ORDER BY v.id, r.position";
  Statement races(db_, path_, sql.c_str());
  if (date != nullptr) races.BindText(1, *date);
  if (race_id) races.BindText(2, *race_id);
  // The caller's order is kept, and a bet listed twice is visited twice.
  const std::vector<Bet> chosen =
      bets.empty() ? std::vector<Bet>(std::begin(kAllBets), std::end(kAllBets)) : bets;
  FieldReader fields(db_, path_, shape_);
  RecordedVersion version;
  RecordedRace race;
  while (races.Step()) {
    // Ids start from 1 and an empty version has 0, so the first row always loads it; later rows of
    // the same version leave it alone.
    if (races.Int(0) != version.id) version = VersionOfRow(races, 0);
    race = {races.Text(6),  static_cast<int>(races.Int(7)),
            races.Text(8),  races.Text(9),
            races.Text(10), static_cast<int>(races.Int(11)),
            races.Text(12), races.Text(13),
            races.Text(14), races.Int(15) != 0};
    // Columns 0 to 5 are the version, 6 to 15 the race, and 16 the version its fields are stored
    // under.
    const std::int64_t fields_version_id = races.Int(16);
    for (Bet bet : chosen) {
      fields.ForEach(fields_version_id, race.race_id, bet,
                     [&](const RecordedField& field) { visit(version, race, field); });
    }
  }
}

}  // namespace torvik2pat
