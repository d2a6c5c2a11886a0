#include "history/odds_history.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <utility>

#include "base/error.h"
#include "base/fields.h"
#include "files/target_decoder.h"
#include "files/target_kind.h"

namespace torvik2pat {
namespace {

// "T2PH": what PRAGMA application_id says of a history of this program.
constexpr int kApplicationId = 0x54325048;
// The schema's version (PRAGMA user_version).
constexpr int kSchemaVersion = 1;
// How long a statement waits for another connection's lock.
constexpr int kBusyWaitMs = 10000;

constexpr const char* kSchema = R"sql(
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

constexpr Bet kAllBets[] = {Bet::kBracket, Bet::kWin, Bet::kPlace, Bet::kQuinella};

// The error number for a failed SQLite call on the database `db`.
int ErrorNumberForSqlite(sqlite3* db, int code) {
  switch (code & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
      return kPathFileAccessError;
    case SQLITE_FULL:
      return kDiskFull;
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
      return kPermissionDenied;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return kFileAlreadyOpen;
    case SQLITE_NOMEM:
      return kOutOfMemory;
    default:
      break;
  }
  const int err = db != nullptr ? sqlite3_system_errno(db) : 0;
  return err != 0 ? ErrorNumberForErrno(err) : kDeviceIoError;
}

[[noreturn]] void RaiseSqlite(sqlite3* db, int code, const std::string& path) {
  const int number = ErrorNumberForSqlite(db, code);
  const int err = number == kPathFileAccessError || db == nullptr ? 0 : sqlite3_system_errno(db);
  throw RunError(number, path, err);
}

// A prepared statement, finalized with the object.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& path, const char* sql) : db_(db), path_(path) {
    if (int code = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); code != SQLITE_OK) {
      RaiseSqlite(db, code, path);
    }
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int at, std::int64_t value) {
    Check(sqlite3_bind_int64(statement_, at, value));
    return *this;
  }
  Statement& BindText(int at, std::string_view text) {
    Check(sqlite3_bind_text(statement_, at, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT));
    return *this;
  }
  // An empty text as NULL.
  Statement& BindTextOrNull(int at, std::string_view text) {
    if (text.empty()) {
      Check(sqlite3_bind_null(statement_, at));
      return *this;
    }
    return BindText(at, text);
  }
  // An empty text as an empty blob (never NULL, which a view of nothing
  // would bind: a header field left blank).
  Statement& BindBlob(int at, std::string_view bytes) {
    Check(sqlite3_bind_blob(statement_, at, bytes.empty() ? "" : bytes.data(),
                            static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
    return *this;
  }

  // True while there is a row; raises on a failure.
  bool Step() {
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    RaiseSqlite(db_, code, path_);
  }
  void Run() {
    Step();
    sqlite3_reset(statement_);
  }
  void Reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }

  std::int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
  std::string Text(int column) const {
    const void* data = sqlite3_column_blob(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    return data == nullptr ? std::string() : std::string(static_cast<const char*>(data), size);
  }

 private:
  void Check(int code) {
    if (code != SQLITE_OK) RaiseSqlite(db_, code, path_);
  }

  sqlite3* db_;
  const std::string& path_;
  sqlite3_stmt* statement_ = nullptr;
};

// The number a decoded field shows; empty when blank, scratched or no
// number a writer writes.
std::string NumberOf(const DecodedNumber& number) {
  return number.is_number() ? number.number : std::string();
}

std::string PairText(int first, int second) {
  return std::to_string(first) + "-" + std::to_string(second);
}

// The files of one race of a version: the later file of each kind.
struct RaceFiles {
  std::string race_id;
  std::optional<DecodedTargetFile> bracket_win_place;
  std::optional<DecodedTargetFile> quinella;
};

class SqliteOddsHistory : public OddsHistory {
 public:
  SqliteOddsHistory(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
  ~SqliteOddsHistory() override { sqlite3_close_v2(db_); }

  void Execute(const char* sql) {
    if (int code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); code != SQLITE_OK) {
      RaiseSqlite(db_, code, path_);
    }
  }

  int PragmaNumber(const char* sql) {
    Statement statement(db_, path_, sql);
    return statement.Step() ? static_cast<int>(statement.Int(0)) : 0;
  }

  // Raises RunError 75 unless the database is a history of this program, or
  // holds nothing at all (then `*empty`).
  void CheckIsHistory(bool* empty) {
    const int application_id = PragmaNumber("PRAGMA application_id");
    const int schema_version = PragmaNumber("PRAGMA user_version");
    *empty = application_id == 0 && schema_version == 0 &&
             PragmaNumber("SELECT count(*) FROM sqlite_schema") == 0;
    if (*empty) return;
    if (application_id != kApplicationId || schema_version != kSchemaVersion) {
      throw RunError(kPathFileAccessError, path_);
    }
  }

  void CreateSchema() {
    Execute("BEGIN IMMEDIATE");
    try {
      bool empty = false;
      CheckIsHistory(&empty);  // another writer may have made it meanwhile
      if (empty) {
        Execute(kSchema);
        Execute(("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
        Execute(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
      }
      Execute("COMMIT");
    } catch (...) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  bool HasContent(std::string_view content_hash) override {
    Statement statement(db_, path_, "SELECT 1 FROM version WHERE content_hash = ?");
    statement.BindText(1, content_hash);
    return statement.Step();
  }

  bool Record(const VersionToRecord& version) override {
    Execute("BEGIN IMMEDIATE");
    try {
      const bool recorded = RecordInTransaction(version);
      Execute(recorded ? "COMMIT" : "ROLLBACK");
      return recorded;
    } catch (...) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  std::vector<RecordedWinOdds> LastVersionWinOdds() override {
    std::vector<RecordedWinOdds> odds;
    Statement statement(db_, path_,
                        "SELECT r.race_id, r.race_name, f.position, f.odds, f.scratched "
                        "FROM race r JOIN field f USING (version_id, race_id) "
                        "WHERE r.version_id = (SELECT max(id) FROM version) AND f.bet = 'win' "
                        "ORDER BY r.position, f.position");
    while (statement.Step()) {
      odds.push_back({statement.Text(0), statement.Text(1), static_cast<int>(statement.Int(2)),
                      statement.Text(3), statement.Int(4) != 0});
    }
    return odds;
  }

  std::vector<RecordedVersion> Versions() override {
    std::vector<RecordedVersion> versions;
    Statement statement(db_, path_,
                        "SELECT id, source, content_hash, committed_at_ms, utc_offset_minutes "
                        "FROM version ORDER BY id");
    while (statement.Step()) versions.push_back(VersionOfRow(statement, 0));
    return versions;
  }

  void ForEachField(const std::optional<std::string>& race_id, const std::vector<Bet>& bets,
                    const FieldVisitor& visit) override {
    std::string bet_list;
    for (Bet bet :
         bets.empty() ? std::vector<Bet>(std::begin(kAllBets), std::end(kAllBets)) : bets) {
      bet_list += std::string(bet_list.empty() ? "" : ",") + "'" + std::string(BetWord(bet)) + "'";
    }
    // The bets' order is theirs, not the words' alphabet's.
    const std::string sql =
        "SELECT v.id, v.source, v.content_hash, v.committed_at_ms, v.utc_offset_minutes, "
        "r.race_id, r.position, r.course, r.meeting, r.day, r.race_number, r.race_name, "
        "r.race_class, r.odds_time, r.odds_now, "
        "f.bet, f.position, f.runner, f.odds, f.odds_high, f.scratched "
        "FROM version v JOIN race r ON r.version_id = v.id "
        "JOIN field f ON f.version_id = r.version_id AND f.race_id = r.race_id "
        "WHERE f.bet IN (" +
        bet_list +
        ") AND (?1 IS NULL OR r.race_id = ?1) "
        "ORDER BY v.id, r.position, CASE f.bet WHEN 'bracket' THEN 0 WHEN 'win' THEN 1 "
        "WHEN 'place' THEN 2 ELSE 3 END, f.position";
    Statement statement(db_, path_, sql.c_str());
    if (race_id) statement.BindText(1, *race_id);
    RecordedVersion version;
    RecordedRace race;
    while (statement.Step()) {
      if (statement.Int(0) != version.id) version = VersionOfRow(statement, 0);
      if (statement.Text(5) != race.race_id || statement.Int(0) != last_version_of_race_) {
        last_version_of_race_ = statement.Int(0);
        race = {statement.Text(5),  static_cast<int>(statement.Int(6)),
                statement.Text(7),  statement.Text(8),
                statement.Text(9),  static_cast<int>(statement.Int(10)),
                statement.Text(11), statement.Text(12),
                statement.Text(13), statement.Int(14) != 0};
      }
      RecordedField field;
      const std::string bet = statement.Text(15);
      for (Bet b : kAllBets) {
        if (BetWord(b) == bet) field.bet = b;
      }
      field.position = static_cast<int>(statement.Int(16));
      field.runner = statement.Text(17);
      field.odds = statement.Text(18);
      field.odds_high = statement.Text(19);
      field.scratched = statement.Int(20) != 0;
      visit(version, race, field);
    }
    last_version_of_race_ = 0;
  }

 private:
  static RecordedVersion VersionOfRow(const Statement& statement, int first) {
    return {statement.Int(first), statement.Text(first + 1), statement.Text(first + 2),
            statement.Int(first + 3), static_cast<int>(statement.Int(first + 4))};
  }

  bool RecordInTransaction(const VersionToRecord& version) {
    if (HasContent(version.content_hash)) return false;
    Statement add_version(db_, path_,
                          "INSERT INTO version (source, content_hash, committed_at_ms, "
                          "utc_offset_minutes) VALUES (?, ?, ?, ?)");
    add_version.BindText(1, version.source)
        .BindText(2, version.content_hash)
        .Bind(3, version.committed_at_ms)
        .Bind(4, version.utc_offset_minutes)
        .Run();
    const std::int64_t version_id = sqlite3_last_insert_rowid(db_);

    // The races in the order their first file came; each kind's later file.
    std::vector<RaceFiles> races;
    std::map<std::string, size_t> race_at;
    for (const CommittedFile& file : version.files) {
      const std::optional<std::string> race_id = RaceIdOfName(file.name);
      if (!race_id) continue;
      auto [at, added] = race_at.try_emplace(*race_id, races.size());
      if (added) races.push_back({*race_id, std::nullopt, std::nullopt});
      DecodedTargetFile decoded = DecodeTargetFile(file.name, file.bytes);
      RaceFiles& race = races[at->second];
      (decoded.kind == TargetKind::kBracketWinPlace ? race.bracket_win_place : race.quinella) =
          std::move(decoded);
    }

    Statement add_race(db_, path_,
                       "INSERT INTO race (version_id, position, race_id, course, meeting, day, "
                       "race_number, race_name, race_class, odds_time, odds_now) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Statement add_field(db_, path_,
                        "INSERT INTO field (version_id, race_id, bet, position, runner, odds, "
                        "odds_high, scratched) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    auto field = [&](const std::string& race_id, Bet bet, int position, const std::string& runner,
                     const DecodedNumber& odds, const DecodedNumber* high, bool scratched) {
      add_field.Bind(1, version_id)
          .BindText(2, race_id)
          .BindText(3, BetWord(bet))
          .Bind(4, position)
          .BindText(5, runner)
          .BindTextOrNull(6, scratched ? std::string() : NumberOf(odds))
          .BindTextOrNull(7, high != nullptr && !scratched ? NumberOf(*high) : std::string())
          .Bind(8, scratched ? 1 : 0)
          .Run();
    };
    int position = 0;
    for (const RaceFiles& race : races) {
      const DecodedTargetFile& header_file =
          race.bracket_win_place ? *race.bracket_win_place : *race.quinella;
      const DecodedHeader& h = header_file.header;
      const std::string hour(TrimBlanks(h.hour));
      const std::string minute(TrimBlanks(h.minute));
      const std::string odds_time = hour.empty() && minute.empty() ? "" : hour + ":" + minute;
      int race_number = 0;
      if (h.race.is_number()) race_number = std::atoi(h.race.number.c_str());
      add_race.Bind(1, version_id)
          .Bind(2, ++position)
          .BindText(3, race.race_id)
          .BindBlob(4, TrimTrailingBlanks(h.course))
          .BindBlob(5, TrimTrailingBlanks(h.meeting))
          .BindBlob(6, TrimTrailingBlanks(h.day))
          .Bind(7, race_number)
          .BindBlob(8, TrimTrailingBlanks(h.race_name))
          .BindBlob(9, TrimTrailingBlanks(h.race_class))
          .BindTextOrNull(10, odds_time)
          .Bind(11, h.odds_now ? 1 : 0)
          .Run();
      if (race.bracket_win_place) {
        const DecodedTargetFile& file = *race.bracket_win_place;
        for (size_t i = 0; i < file.bracket.size(); ++i) {
          const DecodedPair& pair = file.bracket[i];
          field(race.race_id, Bet::kBracket, static_cast<int>(i) + 1,
                PairText(pair.first, pair.second), pair.odds, nullptr, pair.odds.is_scratch());
        }
        for (const DecodedHorse& horse : file.horses) {
          field(race.race_id, Bet::kWin, horse.horse, std::to_string(horse.horse), horse.win,
                nullptr, horse.scratched);
        }
        for (const DecodedHorse& horse : file.horses) {
          field(race.race_id, Bet::kPlace, horse.horse, std::to_string(horse.horse),
                horse.place_low, &horse.place_high, horse.scratched);
        }
      }
      if (race.quinella) {
        const DecodedTargetFile& file = *race.quinella;
        for (size_t i = 0; i < file.quinella.size(); ++i) {
          const DecodedPair& pair = file.quinella[i];
          field(race.race_id, Bet::kQuinella, static_cast<int>(i) + 1,
                PairText(pair.first, pair.second), pair.odds, nullptr, pair.odds.is_scratch());
        }
      }
    }
    return true;
  }

  sqlite3* db_;
  std::string path_;
  std::int64_t last_version_of_race_ = 0;
};

// Opens the database at `path` with `flags`; raises RunError naming it.
std::unique_ptr<SqliteOddsHistory> OpenDatabase(const std::string& path, int flags) {
  sqlite3* db = nullptr;
  const int code = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  auto history = std::make_unique<SqliteOddsHistory>(db, path);
  if (code != SQLITE_OK) RaiseSqlite(db, code, path);
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyWaitMs);
  return history;
}

// Raises RunError for a path that is missing (53, when `missing_is_error`),
// or is no plain file; true when it exists.
bool CheckPath(const std::string& path, bool missing_is_error) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    const int err = errno;
    if (err == ENOENT && !missing_is_error) return false;
    RaiseSystemError(err, path);
  }
  if (!S_ISREG(status.st_mode)) throw RunError(kPathFileAccessError, path);
  return true;
}

}  // namespace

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

std::unique_ptr<OddsHistory> OddsHistory::Open(const std::string& path) {
  if (CheckPath(path, false)) {
    // Looked at without a write first: a file that is no history stays as
    // it is, not even a journal is made beside it.
    bool empty = false;
    OpenDatabase(path, SQLITE_OPEN_READONLY)->CheckIsHistory(&empty);
  }
  std::unique_ptr<SqliteOddsHistory> history =
      OpenDatabase(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  history->Execute("PRAGMA journal_mode = WAL");
  history->CreateSchema();
  return history;
}

std::unique_ptr<OddsHistory> OddsHistory::OpenToRead(const std::string& path) {
  CheckPath(path, true);
  std::unique_ptr<SqliteOddsHistory> history = OpenDatabase(path, SQLITE_OPEN_READONLY);
  bool empty = false;
  history->CheckIsHistory(&empty);
  if (empty) throw RunError(kPathFileAccessError, path);
  return history;
}

}  // namespace torvik2pat
