// `watch --history` and the database file: every version whose line was
// printed is in the database file alone, whatever ends the program; a
// history locked by another writer holds nothing up, and the version is
// recorded once the lock is gone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "base/texts.h"
#include "e2e/binary_run.h"
#include "e2e/watch_process.h"
#include "support/race_source.h"
#include "support/scratch_folder.h"
#include "support/source_lines.h"

namespace torvik2pat {
namespace {

namespace fs = std::filesystem;
using race_source::Concat;
using race_source::CrLf;
using race_source::NakayamaRace;
using race_source::RaceLines;
using testing::HasSubstr;

// A day of one race at 中山 whose horse 4 has the win odds `odds` (5 bytes).
std::string Day(const std::string& odds) {
  RaceHeaderFields header = NakayamaRace("1");
  header.odds_time = "10:30" + std::string(kCurrentMarker);
  std::vector<std::string> lines = RaceLines(header);
  PutField(lines[5], 38, odds);
  return CrLf(lines);
}

void RenameIntoPlace(const fs::path& path, const std::string& bytes) {
  const fs::path temporary = path.parent_path() / ".download.tmp";
  std::ofstream(temporary, std::ios::binary) << bytes;
  fs::rename(temporary, path);
}

// Horse 4's win odds in each version of the history FILE, as `history
// --csv` gives them.
std::vector<std::string> Horse4(const std::string& file) {
  const BinaryRun history = RunBinary({"history", "--csv", file});
  EXPECT_EQ(history.status, 0) << history.err;
  std::vector<std::string> odds;
  for (const std::string& row : Lines(history.out)) {
    const size_t at = row.find(",win,4,");
    if (at != std::string::npos) odds.push_back(row.substr(at + 7, row.find(',', at + 7) - at - 7));
  }
  return odds;
}

class WatchHistoryTest : public testing::Test {
 protected:
  WatchHistoryTest() {
    fs::create_directories(in_);
    fs::create_directories(scratch_.path() / "out");
  }
  static std::vector<std::string> Arguments() {
    return {"watch", "--date",    "2024-12-24", "-o",
            "out",   "--history", "day.sqlite", "in/nif1224.jra"};
  }

  ScratchFolder scratch_;
  const fs::path in_ = scratch_.path() / "in";
  const fs::path source_ = in_ / "nif1224.jra";
};

// Stopped by SIGTERM or killed, the database file alone (copied without its
// "-wal") holds every version whose line was printed.
TEST_F(WatchHistoryTest, TheDatabaseFileAloneHoldsEveryVersionPrinted) {
  for (const int signal_number : {SIGTERM, SIGKILL}) {
    fs::remove("day.sqlite");
    fs::remove("day.sqlite-wal");
    fs::remove("day.sqlite-shm");
    RenameIntoPlace(source_, Day(" 20.0"));
    {
      WatchProcess watch(Arguments());
      ASSERT_TRUE(watch.WaitForLines(1)) << watch.err();
      RenameIntoPlace(source_, Day(" 10.0"));
      ASSERT_TRUE(watch.WaitForLines(3)) << watch.err();
      fs::copy_file("day.sqlite", "copy.sqlite", fs::copy_options::overwrite_existing);
      watch.Signal(signal_number);
      watch.WaitForEnd();
      EXPECT_EQ(watch.err(), "") << signal_number;
    }
    EXPECT_EQ(Horse4("copy.sqlite"), (std::vector<std::string>{"20", "10"})) << signal_number;
  }
}

// Another program holds the history's write lock: the version is still
// converted and printed, a warning names the lock, and the version is
// recorded once the lock is gone, without waiting for the next one.
TEST_F(WatchHistoryTest, AVersionLockedOutIsRecordedLater) {
  RenameIntoPlace(source_, Day(" 20.0"));
  WatchProcess watch(Arguments());
  ASSERT_TRUE(watch.WaitForLines(1)) << watch.err();
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open("day.sqlite", &writer), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  RenameIntoPlace(source_, Day(" 10.0"));
  ASSERT_TRUE(
      watch.WaitForError("warning: locked by another writer; 1 version waits to be "
                         "recorded"))
      << watch.err();
  ASSERT_TRUE(watch.WaitForLines(3)) << watch.err();
  sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(writer);
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (Horse4("day.sqlite").size() < 2 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(Horse4("day.sqlite"), (std::vector<std::string>{"20", "10"}));
  RenameIntoPlace(source_, Day("  5.0"));
  ASSERT_TRUE(watch.WaitForLines(5)) << watch.err();
  EXPECT_EQ(Horse4("day.sqlite"), (std::vector<std::string>{"20", "10", "5"}));
  EXPECT_THAT(watch.err(), HasSubstr("torvik2pat: day.sqlite: warning: locked"));
}

// The history FILE removed (with the files beside it) or replaced by another
// file while watch records: the next version goes into a history opened
// afresh at the name, said once on stderr, and so do those after it.
TEST_F(WatchHistoryTest, AHistoryRemovedOrReplacedIsOpenedAfresh) {
  const struct {
    const char* what;
    void (*change)();
  } kCases[] = {
      {"removed",
       [] {
         for (const char* name : {"day.sqlite", "day.sqlite-wal", "day.sqlite-shm"})
           fs::remove(name);
       }},
      {"replaced",
       [] {
         std::ofstream("empty.sqlite", std::ios::binary).flush();
         fs::rename("empty.sqlite", "day.sqlite");
       }},
  };
  for (const auto& test_case : kCases) {
    for (const char* name : {"day.sqlite", "day.sqlite-wal", "day.sqlite-shm"}) fs::remove(name);
    RenameIntoPlace(source_, Day(" 20.0"));
    WatchProcess watch(Arguments());
    ASSERT_TRUE(watch.WaitForLines(1)) << test_case.what << watch.err();
    test_case.change();
    RenameIntoPlace(source_, Day(" 10.0"));
    ASSERT_TRUE(watch.WaitForLines(3)) << test_case.what << watch.err();
    EXPECT_EQ(Horse4("day.sqlite"), (std::vector<std::string>{"10"})) << test_case.what;
    RenameIntoPlace(source_, Day("  5.0"));
    ASSERT_TRUE(watch.WaitForLines(5)) << test_case.what << watch.err();
    EXPECT_EQ(Horse4("day.sqlite"), (std::vector<std::string>{"10", "5"})) << test_case.what;
    EXPECT_EQ(watch.err(),
              "torvik2pat: day.sqlite: warning: removed or replaced while recording; opened "
              "afresh, the versions from now on are recorded there\n")
        << test_case.what;
  }
}

}  // namespace
}  // namespace torvik2pat
