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

  std::unique_ptr<OddsHistory> OpenAgain() override;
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

  sqlite3* db_;
  std::string path_;
  int schema_version_ = kHistorySchemaVersion;
  SchemaShape shape_ = ShapeOfSchema(kHistorySchemaVersion);
  bool writable_ = false;
  std::string uri_;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_HISTORY_SQLITE_ODDS_HISTORY_H_
