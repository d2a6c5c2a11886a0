// The odds history in a real database file: what a version records, read
// back; a version recorded once; a reader beside a writer; files that are no
// history left as they are.
#include "history/odds_history.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "base/error.h"
#include "files/layout.h"
#include "support/golden_day.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

const std::filesystem::path kGolden = GoldenDayFolder();

CommittedFile Golden(const std::string& name) { return {name, ReadWholeFile(kGolden / name)}; }

// The "zo-" file with horse `horse`'s win odds field holding `field` (5 bytes).
CommittedFile WithWinOdds(CommittedFile file, int horse, const std::string& field) {
  // The record's offset counts from the start of the file, the field's from the start of its
  // record, so the field's place in the bytes is their sum. Horses count from 1.
  const int at = bracket_win_place_layout::HorseRecord(horse).offset +
                 bracket_win_place_layout::kWinOdds.offset;
  // As many bytes go as come, so the file keeps its size and every field behind this one stays at
  // its offset. A `field` shorter than 5 bytes would leave old bytes behind it, so the padding
  // belongs to it, as in "  4.1".
  file.bytes.replace(static_cast<size_t>(at), field.size(), field);
  return file;
}

// The file with the header date `yymmdd`.
CommittedFile WithDate(CommittedFile file, const std::string& yymmdd) {
  file.bytes.replace(0, yymmdd.size(), yymmdd);
  return file;
}

// Source name, commit time and offset from UTC are the same for every version, so two versions
// differ in hash and files alone. 540 minutes is nine hours.
VersionToRecord Version(const std::string& hash, std::vector<CommittedFile> files) {
  return {"nif1224.jra", hash, 1735000000000, 540, std::move(files)};
}

// Copies of what one callback gets, so they can be compared after ForEachField has returned. Odds
// are texts: a blank field and a scratched one both give "", and only `scratched` tells them
// apart.
struct Row {
  std::string race_id;
  std::string bet;
  std::string runner;
  std::string odds;
  std::string odds_high;
  bool scratched;
};

// No `race` means every race. Rows keep the order of the callbacks, and the tests below index into
// it.
std::vector<Row> Rows(OddsHistory& history, const std::optional<std::string>& race = {}) {
  std::vector<Row> rows;
  history.ForEachField(
      race, {}, [&](const RecordedVersion&, const RecordedRace& r, const RecordedField& f) {
        rows.push_back(
            {r.race_id, std::string(BetWord(f.bet)), f.runner, f.odds, f.odds_high, f.scratched});
      });
  return rows;
}

class OddsHistoryTest : public testing::Test {
 protected:
  std::string Path() const { return (folder_.path() / "history.db").string(); }
  ScratchFolder folder_;
};

// The sample day's first race, field by field as its files hold it (the
// values `show` gives for the same files).
TEST_F(OddsHistoryTest, RecordsEveryFieldAsTheFilesHoldIt) {
  {
    // The inner scope closes the recording side before the file is opened to read, so the checks
    // see what reached the file.
    std::unique_ptr<OddsHistory> history = OddsHistory::Open(Path());
    EXPECT_TRUE(history->Record(
        Version("aa", {Golden("zo-06801.jra"), Golden("uo-06801.jra"), Golden("zo-06802.jra")})));
  }
  std::unique_ptr<OddsHistory> history = OddsHistory::OpenToRead(Path());
  const std::vector<RecordedVersion> versions = history->Versions();
  ASSERT_EQ(versions.size(), 1u);
  EXPECT_EQ(versions[0].id, 1);
  EXPECT_EQ(versions[0].source, "nif1224.jra");
  EXPECT_EQ(versions[0].content_hash, "aa");
  EXPECT_EQ(versions[0].committed_at_ms, 1735000000000);
  EXPECT_EQ(versions[0].utc_offset_minutes, 540);

  std::vector<RecordedRace> races;
  // A race comes with each of its fields, not once by itself. With win odds alone asked for,
  // position 1 occurs once per race, so each race is collected once.
  history->ForEachField(
      {}, {Bet::kWin},
      [&](const RecordedVersion&, const RecordedRace& race, const RecordedField& field) {
        if (field.position == 1) races.push_back(race);
      });
  ASSERT_EQ(races.size(), 2u);
  const RecordedRace& race = races[0];
  EXPECT_EQ(race.race_id, "06801");
  EXPECT_EQ(race.position, 1);
  EXPECT_EQ(race.course, "\x92\x86\x8E\x52");  // 中山
  EXPECT_EQ(race.meeting, "5");
  EXPECT_EQ(race.day, "8");
  EXPECT_EQ(race.race_number, 1);
  EXPECT_EQ(race.race_class, "\x96\xA2\x8F\x9F\x97\x98");  // 未勝利
  EXPECT_EQ(race.odds_time, "09:10");
  EXPECT_TRUE(race.odds_now);
  EXPECT_EQ(races[1].race_id, "06802");
  EXPECT_EQ(races[1].position, 2);

  const std::vector<Row> rows = Rows(*history, "06801");
  // 36 bracket pairs, 18 win, 18 place, 153 quinella pairs, blank ones too.
  ASSERT_EQ(rows.size(), 225u);
  // Rows count from 0: bracket pairs are 0-35, win 36-53, place 54-71, quinella 72-224. Pair 4-4
  // comes after the 8 + 7 + 6 pairs that start with 1, 2 and 3, hence row 21; horse 7's win odds
  // are at 36 + 6 = 42. Row 52 is blank, row 42 is scratched, and both have empty odds.
  const struct {
    size_t row;
    Row expected;
  } cases[] = {
      {0, {"06801", "bracket", "1-1", "319.6", "", false}},
      {8, {"06801", "bracket", "2-2", "11.2", "", false}},
      {21, {"06801", "bracket", "4-4", "", "", true}},
      {36, {"06801", "win", "1", "82.2", "", false}},
      {42, {"06801", "win", "7", "", "", true}},
      {52, {"06801", "win", "17", "", "", false}},
      {54, {"06801", "place", "1", "20.1", "29.5", false}},
      {60, {"06801", "place", "7", "", "", true}},
      {72, {"06801", "quinella", "1-2", "15.2", "", false}},
      {224, {"06801", "quinella", "17-18", "", "", false}},
  };
  for (const auto& c : cases) {
    const Row& row = rows[c.row];
    EXPECT_EQ(row.race_id, c.expected.race_id) << c.row;
    EXPECT_EQ(row.bet, c.expected.bet) << c.row;
    EXPECT_EQ(row.runner, c.expected.runner) << c.row;
    EXPECT_EQ(row.odds, c.expected.odds) << c.row;
    EXPECT_EQ(row.odds_high, c.expected.odds_high) << c.row;
    EXPECT_EQ(row.scratched, c.expected.scratched) << c.row;
  }
  // The second race has its "zo-" file only.
  EXPECT_EQ(Rows(*history, "06802").size(), 72u);
}

// A version is left out only when it is the same as the last one its
// source recorded that day: after A, B the same A is a version again.
TEST_F(OddsHistoryTest, ContentRecordedOnceAfterTheDaysLastVersion) {
  {
    std::unique_ptr<OddsHistory> history = OddsHistory::Open(Path());
    EXPECT_TRUE(history->Record(Version("aa", {Golden("zo-06801.jra")})));
    EXPECT_FALSE(history->Record(Version("aa", {Golden("zo-06802.jra")})));
  }
  std::unique_ptr<OddsHistory> history = OddsHistory::Open(Path());
  EXPECT_FALSE(history->Record(Version("aa", {Golden("zo-06803.jra")})));  // also across runs
  EXPECT_TRUE(history->Record(Version("bb", {Golden("zo-06803.jra")})));
  EXPECT_TRUE(history->Record(Version("aa", {Golden("zo-06801.jra")})));
  VersionToRecord other_source = Version("aa", {Golden("zo-06801.jra")});
  other_source.source = "nif1224b.jra";
  EXPECT_TRUE(history->Record(other_source));
  EXPECT_TRUE(history->Record(Version("aa", {WithDate(Golden("zo-06801.jra"), "241225")})));
  std::vector<std::string> hashes;
  for (const RecordedVersion& version : history->Versions()) {
    hashes.push_back(version.content_hash + " " + version.date);
  }
  EXPECT_EQ(hashes, (std::vector<std::string>{"aa 2024-12-24", "bb 2024-12-24", "aa 2024-12-24",
                                              "aa 2024-12-24", "aa 2024-12-25"}));
  std::map<std::string, int> races;
  for (const Row& row : Rows(*history)) ++races[row.race_id];
  EXPECT_EQ(races, (std::map<std::string, int>{{"06801", 4 * 72}, {"06803", 72}}));
}

// As the folder holds the later file of a name, so does the history.
TEST_F(OddsHistoryTest, RaceWrittenTwiceKeepsTheLaterFiles) {
  std::unique_ptr<OddsHistory> history = OddsHistory::Open(Path());
  const CommittedFile earlier = WithWinOdds(Golden("zo-06801.jra"), 1, " 12.4");
  const CommittedFile later = WithWinOdds(Golden("zo-06801.jra"), 1, "  4.1");
  // The repeated name comes after another race, so replacing in place and appending give different
  // orders.
  ASSERT_TRUE(history->Record(
      Version("aa", {earlier, Golden("uo-06801.jra"), Golden("zo-06802.jra"), later})));
  const std::vector<Row> rows = Rows(*history);
  ASSERT_EQ(rows.size(), 225u + 72u);
  EXPECT_EQ(rows[0].race_id, "06801");  // in the place of its first file
  EXPECT_EQ(rows[36].odds, "4.1");
  // The quinella rows come from the "uo-" file given before the repeat: a later file replaces the
  // file of its own name, not the whole race.
  EXPECT_EQ(rows[224].bet, "quinella");
  EXPECT_EQ(rows[225].race_id, "06802");

  const std::vector<RecordedWinOdds> last = history->LastVersionWinOdds();
  ASSERT_EQ(last.size(), 36u);
  EXPECT_EQ(last[0].race_id, "06801");
  EXPECT_EQ(last[0].horse, 1);
  EXPECT_EQ(last[0].odds, "4.1");
  EXPECT_EQ(last[6].odds, "");
  EXPECT_TRUE(last[6].scratched);
  EXPECT_EQ(last[18].race_id, "06802");
}

TEST_F(OddsHistoryTest, LastVersionWinOddsAreTheLatestVersions) {
  std::unique_ptr<OddsHistory> history = OddsHistory::Open(Path());
  EXPECT_TRUE(history->LastVersionWinOdds().empty());
  ASSERT_TRUE(history->Record(Version("aa", {WithWinOdds(Golden("zo-06801.jra"), 2, " 12.4")})));
  ASSERT_TRUE(history->Record(Version("bb", {WithWinOdds(Golden("zo-06801.jra"), 2, "  9.9")})));
  const std::vector<RecordedWinOdds> last = history->LastVersionWinOdds();
  // 18 and not 36: the earlier version's odds are not added to the later one's.
  ASSERT_EQ(last.size(), 18u);
  EXPECT_EQ(last[1].horse, 2);
  EXPECT_EQ(last[1].odds, "9.9");
  EXPECT_FALSE(last[1].scratched);
  // Trailing blanks cut.
  EXPECT_FALSE(last[1].race_name.empty());
  EXPECT_NE(last[1].race_name.back(), ' ');
}

// A reader sees whole versions only, and is never turned away, while a
// writer records.
TEST_F(OddsHistoryTest, ReaderWhileWriterRecords) {
  // Recorded before the writer thread starts, so the reader finds a file to open. It has a "zo-"
  // file only, which makes version 1 the one with 72 fields.
  OddsHistory::Open(Path())->Record(Version("first", {Golden("zo-06801.jra")}));
  constexpr int kVersions = 40;
  std::atomic<bool> done = false;
  // The writer opens its own history object, so the two sides meet in the database file and not in
  // a shared connection.
  std::thread writer([&] {
    std::unique_ptr<OddsHistory> history = OddsHistory::Open(Path());
    for (int i = 0; i < kVersions; ++i) {
      // Every hash is new, so no version is turned down as a duplicate; the count after the join
      // relies on this.
      history->Record(
          Version("v" + std::to_string(i), {Golden("zo-06801.jra"), Golden("uo-06801.jra")}));
    }
    done = true;
  });
  std::unique_ptr<OddsHistory> reader = OddsHistory::OpenToRead(Path());
  int reads = 0;
  while (!done || reads == 0) {
    // Counted anew for each read: one ForEachField call must show a version with all its fields or
    // not at all. Both files together have 36 + 18 + 18 + 153 = 225.
    std::map<std::int64_t, int> fields;
    reader->ForEachField({}, {},
                         [&](const RecordedVersion& v, const RecordedRace&, const RecordedField&) {
                           ++fields[v.id];
                         });
    for (const auto& [id, count] : fields) {
      ASSERT_EQ(count, id == 1 ? 72 : 225) << "version " << id << " read half-recorded";
    }
    ++reads;
  }
  writer.join();
  EXPECT_EQ(reader->Versions().size(), static_cast<size_t>(kVersions + 1));
  // SQLite's write-ahead log, which lets a reader go on beside a writer. SQLite removes the log
  // when the last connection closes, so the check needs `reader` still open.
  EXPECT_TRUE(std::filesystem::exists(Path() + "-wal"));
}

// Files that are no history: a clear error, and not a byte changed, not a
// file made beside them.
TEST_F(OddsHistoryTest, NotAHistoryIsLeftAsItIs) {
  // A history whose first page is damaged.
  OddsHistory::Open(Path())->Record(Version("aa", {Golden("zo-06801.jra")}));
  std::string damaged = ReadWholeFile(Path());
  ASSERT_GT(damaged.size(), 100u);
  // SQLite knows its files by their first 16 bytes. The text has 16 bytes too, so only the start
  // is wrong and the rest is still a history.
  damaged.replace(0, 16, "not a database!!");

  // Another program's SQLite database.
  const std::string other_path = (folder_.path() / "other.db").string();
  // A sound SQLite file with other tables: the library itself has no objection to it, so it can
  // only be refused for what it holds.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(other_path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('x')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const std::string other = ReadWholeFile(other_path);

  const struct {
    std::string what;
    std::string bytes;
  } cases[] = {
      {"damaged history", damaged},
      {"text file", "converted_at,source\r\n2024-03-05T10:31:02.125+09:00,nif0305.jra\r\n"},
      {"other database", other},
      {"target file", Golden("zo-06801.jra").bytes},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    const std::string path = (folder.path() / "odds.db").string();
    folder.WriteFile("odds.db", c.bytes);
    // Opening to record may write, so it has to recognise such a file before its first change.
    for (auto open : {&OddsHistory::Open, &OddsHistory::OpenToRead}) {
      try {
        open(path);
        ADD_FAILURE() << c.what << ": opened";
      } catch (const RunError& error) {
        EXPECT_EQ(error.error_number(), kPathFileAccessError) << c.what;
        EXPECT_EQ(error.file(), path) << c.what;
        // No system call is reported as failed: the file is refused for its content.
        EXPECT_EQ(error.system_error(), 0) << c.what;
      }
    }
    EXPECT_EQ(ReadWholeFile(path), c.bytes) << c.what;
    // Checked after both openings: no journal, "-wal" or "-shm" file may remain.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"odds.db"}) << c.what;
  }
}

TEST_F(OddsHistoryTest, MissingAndEmptyFiles) {
  // Reading a missing file makes none.
  try {
    OddsHistory::OpenToRead(Path());
    ADD_FAILURE() << "opened";
  } catch (const RunError& error) {
    EXPECT_EQ(error.error_number(), kFileNotFound);
    EXPECT_EQ(error.file(), Path());
  }
  EXPECT_FALSE(std::filesystem::exists(Path()));
  // Recording makes it; an empty file is taken as an empty history.
  EXPECT_TRUE(OddsHistory::Open(Path())->Versions().empty());
  EXPECT_TRUE(OddsHistory::OpenToRead(Path())->Versions().empty());
  folder_.WriteFile("empty.db", "");
  const std::string empty = (folder_.path() / "empty.db").string();
  // The temporary closes the history at the end of the statement, so the next one reads from the
  // file alone.
  EXPECT_TRUE(OddsHistory::Open(empty)->Record(Version("aa", {Golden("zo-06801.jra")})));
  EXPECT_EQ(OddsHistory::OpenToRead(empty)->Versions().size(), 1u);
}

// A new history's folder is what fails, and it is named for what it is:
// SQLite's last look at the path says only that no file is there.
TEST_F(OddsHistoryTest, ANewHistoryInAFolderThatCannotTakeItSaysWhy) {
  folder_.WriteFile("plain", "");
  std::filesystem::create_directory(folder_.path() / "locked");
  std::filesystem::permissions(folder_.path() / "locked", std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_exec);
  struct Case {
    std::string folder;
    int error_number;
    bool needs_modes;  // root writes into any folder, and Windows lets a folder be written
  } cases[] = {
      {"no-such-folder", kPathNotFound, false},
      {"plain", kPathFileAccessError, false},
      {"locked", kPermissionDenied, true},
  };
  for (const Case& c : cases) {
#ifdef _WIN32
    if (c.needs_modes) continue;
#else
    if (c.needs_modes && ::geteuid() == 0) continue;
#endif
    const std::string path = (folder_.path() / c.folder / "history.db").string();
    try {
      OddsHistory::Open(path);
      ADD_FAILURE() << c.folder << ": opened";
    } catch (const RunError& error) {
      EXPECT_EQ(error.error_number(), c.error_number) << c.folder;
      EXPECT_EQ(error.file(), path) << c.folder;
    }
  }
  std::filesystem::permissions(folder_.path() / "locked", std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace torvik2pat
