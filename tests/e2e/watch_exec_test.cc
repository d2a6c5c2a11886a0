// `torvik2pat watch --exec` on real folders: the command runs beside the
// conversions, once more for the newest version when it ends, and the end
// of watch ends the command and what it started, also a command that
// ignores SIGTERM. Every wait is bounded (kPatience).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/watch_process.h"
#include "support/process_state.h"
#include "support/race_source.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

namespace fs = std::filesystem;
using race_source::Concat;
using race_source::CrLf;
using race_source::NakayamaRace;
using race_source::RaceLines;
using testing::HasSubstr;

// A shell loop that waits for the file "go", for half a minute at most.
constexpr char kUntilGo[] =
    "i=0; while [ ! -e go ] && [ $i -lt 1200 ]; do sleep 0.025; i=$((i + 1)); done";

// A day of `races` races at 中山.
std::string Day(int races) {
  std::vector<std::string> lines;
  for (int race = 1; race <= races; ++race) {
    lines = Concat({lines, RaceLines(NakayamaRace(std::to_string(race)))});
  }
  return CrLf(lines);
}

void RenameIntoPlace(const fs::path& path, const std::string& bytes) {
  const fs::path temporary = path.parent_path() / ".download.tmp";
  std::ofstream(temporary, std::ios::binary) << bytes;
  fs::rename(temporary, path);
}

bool WaitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class WatchExecTest : public testing::Test {
 protected:
  WatchExecTest() {
    fs::create_directories(in_);
    fs::create_directories(out_);
  }
  std::vector<std::string> Arguments(const std::string& command) const {
    return {"watch", "--date", "2024-12-24", "-o", "out", "--exec", command, "in/nif1224.jra"};
  }
  // The number in a file the command wrote; 0 while it is not there.
  pid_t PidIn(const std::string& name) const { return std::atoi(scratch_.ReadFile(name).c_str()); }

  ScratchFolder scratch_;
  const fs::path in_ = scratch_.path() / "in";
  const fs::path out_ = scratch_.path() / "out";
  const fs::path source_ = in_ / "nif1224.jra";
};

TEST_F(WatchExecTest, VersionsThatLandWhileTheCommandRunsAreConvertedAtOnce) {
  RenameIntoPlace(source_, Day(1));
  // Each version's moves file, made before the version is handed to the
  // command and removed once a newer one takes its place in the wait.
  const fs::path spool = scratch_.path() / "spool";
  fs::create_directories(spool);
  const auto moves_files = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(spool)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  std::vector<std::string> environment = kEnglishUtf8;
  environment.push_back("TMPDIR=" + spool.string());
  WatchProcess watch(Arguments(std::string("echo run >> runs.txt; ") + kUntilGo), {}, environment);
  ASSERT_TRUE(watch.WaitForLines(1)) << watch.err();
  ASSERT_TRUE(WaitFor([&] { return scratch_.ReadFile("runs.txt") == "run\n"; }));
  const std::vector<std::string> first = moves_files();
  ASSERT_EQ(first.size(), 1u);
  // The command still runs.
  RenameIntoPlace(source_, Day(2));
  ASSERT_TRUE(watch.WaitForLines(2)) << watch.err();
  std::vector<std::string> second;
  ASSERT_TRUE(WaitFor([&] {
    second = moves_files();
    return second.size() == 2;
  }));
  RenameIntoPlace(source_, Day(3));
  ASSERT_TRUE(watch.WaitForLines(3)) << watch.err();
  EXPECT_THAT(watch.OutLines()[2], HasSubstr(": 3 races,"));
  // The line shows a moment before the version is handed over: once the
  // second version's file has gone, the third waits in its place.
  ASSERT_TRUE(WaitFor([&] {
    const std::vector<std::string> now = moves_files();
    return now.size() == 2 && std::find(now.begin(), now.end(), first[0]) != now.end() &&
           now != second;
  }));
  EXPECT_EQ(scratch_.ReadFile("runs.txt"), "run\n");
  // Once it ends it runs once more, for the newest version only.
  scratch_.WriteFile("go", "");
  ASSERT_TRUE(WaitFor([&] { return scratch_.ReadFile("runs.txt") == "run\nrun\n"; }));
  watch.Idle(std::chrono::milliseconds(300));
  EXPECT_EQ(scratch_.ReadFile("runs.txt"), "run\nrun\n");
  EXPECT_EQ(watch.err(), "");
}

TEST_F(WatchExecTest, TheEndOfWatchEndsACommandThatIgnoresSigtermAndWhatItStarted) {
  struct Case {
    const char* what;
    std::function<void(WatchProcess&)> end;
    int status;
  };
  const std::vector<Case> cases = {
      {"SIGTERM", [](WatchProcess& watch) { watch.Signal(SIGTERM); }, 0},
      {"SIGINT", [](WatchProcess& watch) { watch.Signal(SIGINT); }, 0},
      {"SIGHUP", [](WatchProcess& watch) { watch.Signal(SIGHUP); }, 0},
      {"the target folder removed", [&](WatchProcess&) { fs::remove_all(out_); }, 1},
  };
  RenameIntoPlace(source_, Day(1));
  for (const Case& c : cases) {
    fs::create_directories(out_);
    fs::remove(scratch_.path() / "child.pid");
    fs::remove(scratch_.path() / "shell.pid");
    WatchProcess watch(
        Arguments("trap '' TERM; sleep 600 & echo $! > child.tmp; mv child.tmp child.pid; "
                  "echo $$ > shell.tmp; mv shell.tmp shell.pid; wait"));
    ASSERT_TRUE(WaitFor([&] { return PidIn("child.pid") > 0 && PidIn("shell.pid") > 0; }))
        << c.what << ": " << watch.err();
    const pid_t shell = PidIn("shell.pid");
    const pid_t child = PidIn("child.pid");
    c.end(watch);
    EXPECT_EQ(watch.WaitForEnd(), c.status) << c.what << ": " << watch.err();
    EXPECT_TRUE(ProcessHasEnded(shell)) << c.what;
    // Killed with its group, the child dies as soon as the kernel gets to
    // it.
    EXPECT_TRUE(WaitFor([&] { return ProcessHasEnded(child); })) << c.what;
    if (!ProcessHasEnded(child)) ::kill(child, SIGKILL);
  }
}

}  // namespace
}  // namespace torvik2pat
