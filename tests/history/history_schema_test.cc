// The history's schema as files meet it: a version-1 history read as it is
// and upgraded without loss, a newer one refused, a file with code of its
// own (views, triggers) or other indexes refused and left as it is, a
// damaged one named so, blank texts kept, and the database file holding
// every version without its WAL.
#include "history/history_schema.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/error.h"
#include "history/odds_history.h"
#include "history/sqlite_statement.h"
#include "support/golden_day.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

const std::filesystem::path kGolden = GoldenDayFolder();

CommittedFile Golden(const std::string& name) { return {name, ReadWholeFile(kGolden / name)}; }

VersionToRecord Version(const std::string& hash, std::vector<CommittedFile> files) {
  return {"nif1224.jra", hash, 1735000000000, 540, std::move(files)};
}

void Sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
      << (message != nullptr ? message : "") << "\n"
      << sql;
  sqlite3_free(message);
  sqlite3_close(db);
}

// A history as schema version 1 stored it: two versions committed at
// 00:00 and 00:30 local time (+09:00) on 24 December, the UTC date still the
// 23rd, of one race with a field of each bet.
void WriteVersion1History(const std::string& path) {
  Sql(path, std::string("PRAGMA journal_mode = WAL;") + HistorySchemaSql(1) +
                "PRAGMA application_id = 1412583496; PRAGMA user_version = 1;"
                "INSERT INTO version VALUES (1, 'nif1224.jra', 'aa', 1734966000000, 540),"
                "  (2, 'nif1224.jra', 'bb', 1734967800000, 540);"
                "INSERT INTO race VALUES (1, 1, '06801', X'92868E52', '5', '8', 1, 'A', '', "
                "  '09:10', 1), (2, 1, '06801', X'92868E52', '5', '8', 1, 'A', '', NULL, 0);"
                "INSERT INTO field VALUES (1, '06801', 'quinella', 1, '1-2', '15.2', NULL, 0),"
                "  (1, '06801', 'win', 1, '1', '82.2', NULL, 0),"
                "  (1, '06801', 'bracket', 1, '1-1', NULL, NULL, 1),"
                "  (1, '06801', 'place', 1, '1', '20.1', '29.5', 0),"
                "  (2, '06801', 'win', 1, '1', '3.5', NULL, 0);");
}

std::vector<std::string> Lines(OddsHistory& history) {
  std::vector<std::string> lines;
  history.ForEachField(
      {}, {}, [&](const RecordedVersion& v, const RecordedRace& r, const RecordedField& f) {
        lines.push_back(v.content_hash + " " + v.date + " " + r.race_id + " " + r.odds_time +
                        (r.odds_now ? " now " : " final ") + std::string(BetWord(f.bet)) + " " +
                        f.runner + " " + f.odds + " " + f.odds_high + (f.scratched ? " x" : ""));
      });
  return lines;
}

// The error that opening (or, when it opens, reading) raises.
std::optional<RunError> OpenError(std::unique_ptr<OddsHistory> (*open)(const std::string&),
                                  const std::string& path) {
  try {
    open(path)->Versions();
  } catch (const RunError& error) {
    return error;
  }
  return std::nullopt;
}

class HistorySchemaTest : public testing::Test {
 protected:
  std::string Path() const { return (folder_.path() / "history.db").string(); }
  ScratchFolder folder_;
};

TEST_F(HistorySchemaTest, Version1IsReadAsItIsAndUpgradedWithoutLoss) {
  WriteVersion1History(Path());
  const std::string bytes = ReadWholeFile(Path());
  const std::vector<std::string> expected = {
      "aa 2024-12-24 06801 09:10 now bracket 1-1   x",
      "aa 2024-12-24 06801 09:10 now win 1 82.2 ",
      "aa 2024-12-24 06801 09:10 now place 1 20.1 29.5",
      "aa 2024-12-24 06801 09:10 now quinella 1-2 15.2 ",
      "bb 2024-12-24 06801  final win 1 3.5 ",
  };
  {
    std::unique_ptr<OddsHistory> history = OddsHistory::OpenToRead(Path());
    EXPECT_EQ(Lines(*history), expected);
    EXPECT_EQ(history->LatestDay(), "2024-12-24");
    EXPECT_EQ(history->VersionsOfDay("2024-12-24").size(), 2u);
    ASSERT_EQ(history->WinOddsOfVersion(2).size(), 1u);
    EXPECT_EQ(history->WinOddsOfVersion(2)[0].odds, "3.5");
  }
  EXPECT_TRUE(ReadWholeFile(Path()) == bytes);
  {
    std::unique_ptr<OddsHistory> history = OddsHistory::Open(Path());
    EXPECT_EQ(Lines(*history), expected);
    // Recording goes on after it: the same content as the day's last is
    // left out.
    EXPECT_FALSE(history->Record({"nif1224.jra", "bb", 1734968000000, 540, {}}));
    EXPECT_TRUE(history->Record(Version("cc", {Golden("zo-06801.jra")})));
  }
  std::unique_ptr<OddsHistory> history = OddsHistory::OpenToRead(Path());
  std::vector<std::string> lines = Lines(*history);
  ASSERT_EQ(lines.size(), expected.size() + 72);
  lines.resize(expected.size());
  EXPECT_EQ(lines, expected);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Path().c_str(), &db), SQLITE_OK);
  EXPECT_NO_THROW(CheckSchemaObjects(db, Path(), kHistorySchemaVersion));
  sqlite3_close(db);
}

// A reader that stays open (the board) while a writer upgrades the file and
// records into it reads the new schema: every version, the new one too.
TEST_F(HistorySchemaTest, AReaderKeepsReadingWhileAWriterUpgradesTheFile) {
  WriteVersion1History(Path());
  std::unique_ptr<OddsHistory> reader = OddsHistory::OpenToRead(Path());
  const std::vector<std::string> before = Lines(*reader);
  const std::int64_t data_version = reader->DataVersion();
  ASSERT_TRUE(OddsHistory::Open(Path())->Record(Version("cc", {Golden("zo-06801.jra")})));
  EXPECT_NE(reader->DataVersion(), data_version);
  std::vector<std::string> lines = Lines(*reader);
  ASSERT_EQ(lines.size(), before.size() + 72);
  lines.resize(before.size());
  EXPECT_EQ(lines, before);
  EXPECT_EQ(reader->VersionsOfDay("2024-12-24").size(), 3u);
}

// Files a reader must not run or trust: each is refused as it is, byte for
// byte, by both opens.
TEST_F(HistorySchemaTest, OtherSchemasAreRefusedAndLeftAsTheyAre) {
  const struct {
    std::string what;
    std::string sql;  // run on a history of one version
    HistoryFault fault;
    std::vector<std::string> fields;
  } cases[] = {
      {"newer version", "PRAGMA user_version = 3", kNewerHistory, {"3", "2"}},
      {"a view beside the tables", "CREATE VIEW recent AS SELECT * FROM version", kNotAHistory, {}},
      {"a recursive view for a table",
       "DROP TABLE field; CREATE VIEW field AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL "
       "SELECT x + 1 FROM n) SELECT 0 AS version_id, '' AS race_id, 0 AS bet, x AS position, "
       "'' AS runner, '' AS odds, '' AS odds_high, 0 AS scratched FROM n",
       kNotAHistory,
       {}},
      {"a trigger",
       "CREATE TRIGGER grow AFTER INSERT ON version BEGIN INSERT INTO version SELECT * FROM "
       "version; END",
       kNotAHistory,
       {}},
      {"another index", "CREATE INDEX by_odds ON field (odds)", kNotAHistory, {}},
      {"a table's statement changed", "ALTER TABLE race ADD COLUMN note TEXT", kNotAHistory, {}},
      {"another table", "CREATE TABLE notes (text TEXT)", kNotAHistory, {}},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    const std::string path = (folder.path() / "odds.db").string();
    {
      std::unique_ptr<OddsHistory> history = OddsHistory::Open(path);
      history->Record(Version("aa", {Golden("zo-06801.jra")}));
    }
    Sql(path, "PRAGMA journal_mode = DELETE;" + c.sql);
    const std::string bytes = ReadWholeFile(path);
    for (auto open : {&OddsHistory::Open, &OddsHistory::OpenToRead}) {
      const std::optional<RunError> error = OpenError(open, path);
      ASSERT_TRUE(error) << c.what;
      EXPECT_EQ(error->error_number(), kPathFileAccessError) << c.what;
      EXPECT_EQ(error->detail_kind(), c.fault) << c.what;
      EXPECT_EQ(error->detail_fields(), c.fields) << c.what;
      EXPECT_EQ(error->file(), path) << c.what;
    }
    EXPECT_TRUE(ReadWholeFile(path) == bytes) << c.what;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"odds.db"}) << c.what;
  }
}

TEST_F(HistorySchemaTest, DamagedHistoryIsNamedSoAndNotRecordedInto) {
  {
    std::unique_ptr<OddsHistory> history = OddsHistory::Open(Path());
    for (const char* hash : {"aa", "bb", "cc"}) {
      history->Record(Version(hash, {Golden(std::string("zo-0680") + hash[0] + ".jra")}));
    }
  }
  Sql(Path(), "PRAGMA journal_mode = DELETE");
  std::string bytes = ReadWholeFile(Path());
  ASSERT_GT(bytes.size(), 5u * 4096);
  // Every page but the first (the header and the schema) overwritten.
  for (size_t at = 4096; at < bytes.size(); ++at) bytes[at] = static_cast<char>(at * 7);
  folder_.WriteFile("history.db", bytes);
  for (auto open : {&OddsHistory::Open, &OddsHistory::OpenToRead}) {
    const std::optional<RunError> error = OpenError(open, Path());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->detail_kind(), kDamagedHistory);
  }
  EXPECT_TRUE(ReadWholeFile(Path()) == bytes);
}

// A race header's blank texts are kept as empty texts.
TEST_F(HistorySchemaTest, BlankHeaderTextsAreRecorded) {
  CommittedFile file = Golden("zo-06801.jra");
  // Course, meeting, day, race name and race class blank.
  for (const auto& [at, size] : {std::pair{16, 4}, {20, 1}, {21, 1}, {31, 28}, {59, 24}}) {
    file.bytes.replace(at, size, std::string(size, ' '));
  }
  std::unique_ptr<OddsHistory> history = OddsHistory::Open(Path());
  ASSERT_TRUE(history->Record(Version("aa", {file})));
  std::vector<RecordedRace> races;
  history->ForEachField(
      {}, {Bet::kWin},
      [&](const RecordedVersion&, const RecordedRace& race, const RecordedField& field) {
        if (field.position == 1) races.push_back(race);
      });
  ASSERT_EQ(races.size(), 1u);
  EXPECT_EQ(
      races[0].course + races[0].meeting + races[0].day + races[0].race_name + races[0].race_class,
      "");
}

// A failure that is not the environment's is said in SQLite's own words,
// not as an input/output error.
TEST_F(HistorySchemaTest, ProgramFaultsKeepSqlitesWords) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t (x TEXT NOT NULL)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  const int code = sqlite3_exec(db, "INSERT INTO t VALUES (NULL)", nullptr, nullptr, nullptr);
  const RunError error = SqliteError(db, code, "day.sqlite");
  EXPECT_EQ(error.error_number(), kIllegalFunctionCall);
  EXPECT_EQ(error.detail_kind(), kHistoryFault);
  EXPECT_EQ(error.detail_fields(), std::vector<std::string>{"NOT NULL constraint failed: t.x"});
  EXPECT_EQ(error.file(), "day.sqlite");
  sqlite3_close(db);
}

// After a checkpoint the database file alone holds every version, as a copy
// of it without its WAL shows; a reader in a transaction blocks it.
TEST_F(HistorySchemaTest, CheckpointLeavesEveryVersionInTheDatabaseFile) {
  std::unique_ptr<OddsHistory> history = OddsHistory::Open(Path());
  ASSERT_TRUE(history->Record(Version("aa", {Golden("zo-06801.jra")})));
  ASSERT_TRUE(history->Record(Version("bb", {Golden("zo-06802.jra")})));
  ASSERT_TRUE(history->Checkpoint());
  const std::string copy = (folder_.path() / "copy.db").string();
  folder_.WriteFile("copy.db", ReadWholeFile(Path()));
  EXPECT_EQ(OddsHistory::OpenToRead(copy)->Versions().size(), 2u);

  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open_v2(Path().c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM version", nullptr, nullptr, nullptr),
            SQLITE_OK);
  ASSERT_TRUE(history->Record(Version("cc", {Golden("zo-06803.jra")})));
  EXPECT_FALSE(history->Checkpoint());
  sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(reader);
  EXPECT_TRUE(history->Checkpoint());
}

}  // namespace
}  // namespace torvik2pat
