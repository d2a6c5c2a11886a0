// A history of many days: versions kept by the date of their files, a race
// id that recurs on another day kept apart, the fields of a race that did
// not change stored once and read back whole.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "files/layout.h"
#include "history/odds_history.h"
#include "support/golden_day.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

// The sample day's files (72, races in file order) dated `yymmdd`, with
// horse 1's win odds of the races `changed` (race ids) set to `odds`.
std::vector<CommittedFile> Day(const std::string& yymmdd,
                               const std::vector<std::string>& changed = {},
                               const std::string& odds = "  1.1") {
  static const std::map<std::string, std::string> golden = GoldenDayFiles();
  std::vector<CommittedFile> files;
  for (const auto& [name, bytes] : golden) {
    if (!name.starts_with("zo-")) continue;
    for (const std::string kind : {"zo-", "uo-"}) {
      const std::string file = kind + name.substr(3);
      CommittedFile committed{file, golden.at(file)};
      committed.bytes.replace(0, 6, yymmdd);
      const std::string race_id = name.substr(3, 5);
      if (kind == "zo-" && std::find(changed.begin(), changed.end(), race_id) != changed.end()) {
        const int at = bracket_win_place_layout::HorseRecord(1).offset +
                       bracket_win_place_layout::kWinOdds.offset;
        committed.bytes.replace(static_cast<size_t>(at), odds.size(), odds);
      }
      files.push_back(std::move(committed));
    }
  }
  return files;
}

VersionToRecord Version(const std::string& hash, std::vector<CommittedFile> files,
                        const std::string& source = "nif1224.jra") {
  return {source, hash, 1735000000000, 540, std::move(files)};
}

// Every field a read gives, a line each.
std::vector<std::string> Lines(OddsHistory& history, const std::optional<std::string>& date,
                               const std::optional<std::string>& race = {}) {
  std::vector<std::string> lines;
  auto visit = [&](const RecordedVersion& v, const RecordedRace& r, const RecordedField& f) {
    lines.push_back(v.content_hash + " " + v.date + " " + r.race_id + " " + r.odds_time + " " +
                    std::string(BetWord(f.bet)) + " " + f.runner + " " + f.odds + " " +
                    f.odds_high + (f.scratched ? " x" : ""));
  };
  if (date) {
    history.ForEachFieldOfDay(*date, race, {}, visit);
  } else {
    history.ForEachField(race, {}, visit);
  }
  return lines;
}

std::int64_t Count(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
  const std::int64_t count =
      sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return count;
}

class HistoryDaysTest : public testing::Test {
 protected:
  std::string Path() const { return (folder_.path() / "history.db").string(); }
  ScratchFolder folder_;
};

// Two days of the same races (the same ids): each day reads as a history
// that holds only it, field for field.
TEST_F(HistoryDaysTest, EachDayReadsAsAHistoryOfItsOwn) {
  const std::vector<VersionToRecord> first_day = {Version("a1", Day("241221")),
                                                  Version("a2", Day("241221", {"06801"}))};
  const std::vector<VersionToRecord> last_day = {
      Version("b1", Day("241222", {"07605"}, " 33.3")),
      Version("b2", Day("241222", {"07605", "09812"}, "  2.5"))};
  const std::string alone = (folder_.path() / "alone.db").string();
  {
    std::unique_ptr<OddsHistory> both = OddsHistory::Open(Path());
    std::unique_ptr<OddsHistory> only_last = OddsHistory::Open(alone);
    for (const VersionToRecord& version : first_day) ASSERT_TRUE(both->Record(version));
    for (const VersionToRecord& version : last_day) {
      ASSERT_TRUE(both->Record(version));
      ASSERT_TRUE(only_last->Record(version));
    }
  }
  std::unique_ptr<OddsHistory> both = OddsHistory::OpenToRead(Path());
  std::unique_ptr<OddsHistory> only_last = OddsHistory::OpenToRead(alone);
  EXPECT_EQ(both->LatestDay(), "2024-12-22");
  const std::vector<HistoryDay> days = both->Days();
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(days[0].date, "2024-12-21");
  EXPECT_EQ(days[0].versions, 2);
  EXPECT_EQ(days[0].races, 36);
  EXPECT_EQ(days[1].date, "2024-12-22");

  const struct {
    std::string date;
    std::optional<std::string> race;
  } cases[] = {{"2024-12-22", std::nullopt}, {"2024-12-22", "07605"}, {"2024-12-22", "06801"}};
  for (const auto& c : cases) {
    const std::vector<std::string> lines = Lines(*both, c.date, c.race);
    EXPECT_EQ(lines, Lines(*only_last, c.date, c.race)) << c.date << " " << c.race.value_or("");
    EXPECT_EQ(lines.size(), 2u * (c.race ? 225 : 36 * 225)) << c.race.value_or("");
  }
  // Whole versions back, also of races stored once for both.
  const std::vector<std::string> first = Lines(*both, "2024-12-21", "06801");
  ASSERT_EQ(first.size(), 450u);
  EXPECT_EQ(first[36], "a1 2024-12-21 06801 09:10 win 1 82.2 ");
  EXPECT_EQ(first[225 + 36], "a2 2024-12-21 06801 09:10 win 1 1.1 ");
  EXPECT_EQ(Lines(*both, "2024-12-21", "07605")[225 + 37],
            Lines(*both, "2024-12-21", "07605")[37].replace(0, 2, "a2"));

  std::vector<std::string> versions;
  for (const RecordedVersion& version : both->VersionsOfDay("2024-12-22")) {
    versions.push_back(version.content_hash);
  }
  EXPECT_EQ(versions, (std::vector<std::string>{"b1", "b2"}));
  EXPECT_TRUE(both->VersionsOfDay("2024-12-23").empty());

  const std::vector<RecordedWinOdds> odds = both->WinOddsOfVersion(4);
  ASSERT_EQ(odds.size(), 36u * 18);
  EXPECT_EQ(odds[0].race_id, "06801");
  EXPECT_EQ(odds[0].odds, "82.2");
  EXPECT_EQ(odds[18 * 12 + 4 * 18].race_id, "07605");
  EXPECT_EQ(odds[18 * 12 + 4 * 18].odds, "2.5");
}

// Fields are stored again only for the races that changed since the day's
// last version of the same source.
TEST_F(HistoryDaysTest, UnchangedRacesAreStoredOnce) {
  const struct {
    std::string what;
    VersionToRecord version;
    std::int64_t races_stored;  // races whose fields the version stores
  } cases[] = {
      {"first", Version("v1", Day("241224")), 36},
      {"two changed", Version("v2", Day("241224", {"06801", "09812"})), 2},
      {"the same fields, other bytes", Version("v3", Day("241224", {"06801", "09812"})), 0},
      {"one changed back", Version("v4", Day("241224", {"09812"})), 1},
      {"another source", Version("v5", Day("241224", {"09812"}), "other.jra"), 36},
      {"another day", Version("v6", Day("241225", {"09812"})), 36},
  };
  std::unique_ptr<OddsHistory> history = OddsHistory::Open(Path());
  std::int64_t id = 0;
  for (const auto& c : cases) {
    ASSERT_TRUE(history->Record(c.version)) << c.what;
    ++id;
    EXPECT_EQ(Count(Path(), "SELECT count(*) FROM field WHERE version_id = " + std::to_string(id)),
              c.races_stored * 225)
        << c.what;
  }
  const std::vector<std::string> lines = Lines(*history, std::nullopt);
  ASSERT_EQ(lines.size(), 6u * 36 * 225);
  for (size_t version = 0; version < 6; ++version) {
    const std::string& horse_1 = lines[version * 36 * 225 + 36];  // 06801's win 1
    EXPECT_EQ(horse_1.substr(horse_1.rfind(" win ")),
              version == 1 || version == 2 ? " win 1 1.1 " : " win 1 82.2 ")
        << version;
  }
  // Each version reads back as the same version recorded alone (all of its
  // races stored) reads, field for field.
  for (size_t version = 0; version < std::size(cases); ++version) {
    ScratchFolder alone_folder;
    const std::string alone = (alone_folder.path() / "alone.db").string();
    ASSERT_TRUE(OddsHistory::Open(alone)->Record(cases[version].version));
    const std::vector<std::string> expected = Lines(*OddsHistory::OpenToRead(alone), std::nullopt);
    const auto first = lines.begin() + static_cast<std::ptrdiff_t>(version * 36 * 225);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), first, first + 36 * 225))
        << cases[version].what;
  }
}

}  // namespace
}  // namespace torvik2pat
