// `torvik2pat watch` following real folders with the kernel's file-change
// notification: versions renamed into place or rewritten in place, the same
// bytes again, a cut download, a source deleted and recreated, the target
// folder removed, --exec, the moves and the stop signals. Every wait is
// bounded (kPatience).
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/texts.h"
#include "e2e/binary_run.h"
#include "e2e/watch_process.h"
#include "support/process_state.h"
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
using testing::ElementsAre;
using testing::HasSubstr;
using testing::MatchesRegex;

using Files = std::map<std::string, std::string>;

// A day of `races` races at 中山 (meeting 5, day 8), odds at 10:30 (or
// the odds time field `odds_time` gives a race); each entry of `win` puts
// win odds text (5 bytes) for a horse: {race, horse} -> text.
std::string Day(int races, const std::map<std::pair<int, int>, std::string>& win = {},
                const std::function<std::string(int)>& odds_time = nullptr) {
  std::vector<std::string> lines;
  for (int race = 1; race <= races; ++race) {
    RaceHeaderFields header = NakayamaRace(std::to_string(race));
    header.odds_time = odds_time ? odds_time(race) : "10:30" + std::string(kCurrentMarker);
    std::vector<std::string> race_lines = RaceLines(header);
    for (const auto& [where, odds] : win) {
      // Horses 1-9 stand on block rows 1-9 (lines 3-11 of the race), left.
      if (where.first == race) PutField(race_lines[1 + where.second], 38, odds);
    }
    lines = Concat({lines, race_lines});
  }
  return CrLf(lines);
}

// The target files of a folder (temporary ones apart), name -> bytes.
Files TargetFiles(const fs::path& folder) {
  Files files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // The prefixes keep a source such as nif1224.jra out, so this also works on a folder that
    // holds source and target files side by side.
    if (name.ends_with(".jra") && (name.starts_with("zo-") || name.starts_with("uo-"))) {
      files[name] = ReadWholeFile(entry.path());
    }
  }
  return files;
}

// Names in the folder that are temporary files of this program.
std::vector<std::string> TemporaryNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // Both marks are needed: the ".download.tmp" of RenameIntoPlace starts with a dot too, but is
    // the downloader's and not the program's.
    if (name.starts_with(".") && name.find(".part") != std::string::npos) names.push_back(name);
  }
  return names;
}

// What `convert` makes of `source`: the files each version must give.
Files ConvertedFiles(const std::string& source) {
  // The hash gives different sources different folders, outside in_ and out_, so a reference
  // conversion does not disturb a watch that is running.
  const fs::path folder =
      fs::current_path() / ("ref-" + std::to_string(std::hash<std::string>{}(source)));
  fs::create_directories(folder);
  { std::ofstream(folder / "nif1224.jra", std::ios::binary) << source; }
  // The date and the source's file name are those Arguments() passes to watch, so that the two
  // results can be compared byte for byte.
  const BinaryRun run = RunBinary({"convert", "-q", "--date", "2024-12-24", "-o", folder.string(),
                                   (folder / "nif1224.jra").string()});
  EXPECT_EQ(run.status, 0) << run.err;
  Files files = TargetFiles(folder);
  fs::remove_all(folder);
  return files;
}

// Writes `bytes` under a temporary name in the folder of `path` and renames
// it into place, as a downloader does.
void RenameIntoPlace(const fs::path& path, const std::string& bytes) {
  // The temporary name lies in the same folder because a rename is atomic only within one file
  // system. The unnamed stream closes at the end of its statement, so all bytes are in the file
  // before it gets its final name.
  const fs::path temporary = path.parent_path() / ".download.tmp";
  std::ofstream(temporary, std::ios::binary) << bytes;
  fs::rename(temporary, path);
}

// Truncates and refills the same file, so a reader can meet it empty or half written before the
// close at the end of the statement.
void WriteInPlace(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Tells a file that was replaced from one left alone, even when the bytes are equal: a rename into
// place brings another inode. Gives 0 when the file cannot be read with stat.
ino_t Inode(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Gives each test an empty "in" and "out" folder. The arguments name them relative to the current
// folder while the members hold full paths, so the tests need the scratch folder to be the current
// one.
class WatchRunTest : public testing::Test {
 protected:
  WatchRunTest() {
    fs::create_directories(in_);
    fs::create_directories(out_);
  }
  // The extra options go before the source, which stays the last argument.
  std::vector<std::string> Arguments(std::vector<std::string> extra = {}) const {
    std::vector<std::string> arguments = {"watch", "--date", "2024-12-24", "-o", "out"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.push_back("in/nif1224.jra");
    return arguments;
  }

  // Must stay the first member: the paths below are built from it, in the order of declaration. A
  // WatchProcess local to a test body is destroyed before it, so the child is gone before the
  // fixture's folder is.
  ScratchFolder scratch_;
  const fs::path in_ = scratch_.path() / "in";
  const fs::path out_ = scratch_.path() / "out";
  const fs::path source_ = in_ / "nif1224.jra";
};

// The CPU time a process has used so far, in clock ticks.
long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  // The command's name may itself hold spaces or parentheses, so the fields are counted from the
  // last ')'; the + 2 steps over it and the space after it.
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // After the command's name in parentheses: fields 3 on; utime and stime
  // are fields 14 and 15.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number >= 14) ticks += std::stol(field);
  }
  return ticks;
}

TEST_F(WatchRunTest, ConvertsAVersionRenamedIntoPlaceAsConvertDoes) {
  WatchProcess watch(Arguments());
  watch.Idle(std::chrono::milliseconds(200));
  EXPECT_TRUE(watch.OutLines().empty());
  // Waiting, it sleeps: no CPU while nothing lands.
  const long before = CpuTicks(watch.pid());
  watch.Idle(std::chrono::milliseconds(500));
  EXPECT_LE(CpuTicks(watch.pid()) - before, 1);
  const std::string day = Day(3);
  RenameIntoPlace(source_, day);
  ASSERT_TRUE(watch.WaitForLines(1)) << watch.err();
  EXPECT_THAT(
      watch.OutLines()[0],
      MatchesRegex("[0-2][0-9]:[0-5][0-9]:[0-6][0-9] in/nif1224\\.jra: 3 races, 6 written, 0 "
                   "unchanged, at 10:30"));
  const Files files = TargetFiles(out_);
  EXPECT_EQ(files.size(), 6u);
  EXPECT_TRUE(files == ConvertedFiles(day));
  EXPECT_TRUE(files.contains("zo-06801.jra"));
  EXPECT_TRUE(TemporaryNames(out_).empty());
  EXPECT_EQ(watch.err(), "");
}

TEST_F(WatchRunTest, FollowsASourceInsideTheTargetFolder) {
  // The folder mkb reads: the source and the target files side by side.
  RenameIntoPlace(out_ / "nif1224.jra", Day(2));
  // The source is already there, so the first line comes from the version found at the start and
  // the second from the rename.
  WatchProcess watch({"watch", "--date", "2024-12-24", "-o", "out", "out/nif1224.jra"});
  ASSERT_TRUE(watch.WaitForLines(1)) << watch.err();
  RenameIntoPlace(out_ / "nif1224.jra", Day(3));
  ASSERT_TRUE(watch.WaitForLines(2)) << watch.err();
  // Its own files landing beside the source are no new version of it.
  watch.Idle(std::chrono::milliseconds(300));
  const std::vector<std::string> lines = watch.OutLines();
  // Exactly two: had the program taken its own output for a new version, the idle time above would
  // have shown a third line.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(lines[0], HasSubstr("out/nif1224.jra: 2 races"));
  EXPECT_THAT(lines[1], HasSubstr("out/nif1224.jra: 3 races"));
  EXPECT_TRUE(TargetFiles(out_) == ConvertedFiles(Day(3)));
}

TEST_F(WatchRunTest, AVersionWrittenInPiecesIsConvertedOnceAfterItsClose) {
  const std::string first = Day(2);
  const std::string second = Day(3, {{{1, 1}, " 44.4"}});
  WriteInPlace(source_, first);
  WatchProcess watch(Arguments({"--moves", "0"}));
  ASSERT_TRUE(watch.WaitForLines(1)) << watch.err();
  const Files before = ConvertedFiles(first);
  const Files after = ConvertedFiles(second);
  const ino_t unchanged_inode = Inode(out_ / "uo-06802.jra");
  const auto unchanged_time = fs::last_write_time(out_ / "uo-06802.jra");

  // The folder is looked at between the pieces: every file in it is whole,
  // of the version before, until the writer closes the source.
  {
    std::ofstream writer(source_, std::ios::binary | std::ios::trunc);
    const size_t piece = second.size() / 8 + 1;
    for (size_t at = 0; at < second.size(); at += piece) {
      writer << second.substr(at, piece);
      writer.flush();
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
      EXPECT_TRUE(TargetFiles(out_) == before) << "at byte " << at;
      EXPECT_EQ(watch.OutLines().size(), 1u);
      watch.Idle(std::chrono::milliseconds(1));
    }
  }
  ASSERT_TRUE(watch.WaitForLines(2)) << watch.err();
  EXPECT_TRUE(TargetFiles(out_) == after);
  // Only the files whose bytes changed were replaced: zo-06801.jra and the
  // new race's two.
  EXPECT_EQ(Inode(out_ / "uo-06802.jra"), unchanged_inode);
  EXPECT_EQ(fs::last_write_time(out_ / "uo-06802.jra"), unchanged_time);
  // One conversion of the closed file, and no other: the next version is the
  // next line.
  RenameIntoPlace(source_, Day(4));
  ASSERT_TRUE(watch.WaitForLines(3)) << watch.err();
  const std::vector<std::string> lines = watch.OutLines();
  EXPECT_THAT(lines[1], HasSubstr(": 3 races, 3 written, 3 unchanged, at 10:30"));
  EXPECT_THAT(lines[2], HasSubstr(": 4 races, 3 written, 5 unchanged, at 10:30"));
  EXPECT_EQ(watch.err(), "");
}

TEST_F(WatchRunTest, TheSameBytesAgainTouchNothing) {
  const std::string day = Day(2);
  WriteInPlace(source_, day);
  WatchProcess watch(Arguments({"--exec", "echo run >> runs.txt"}));
  ASSERT_TRUE(watch.WaitForLines(1)) << watch.err();
  const ino_t inode = Inode(out_ / "zo-06801.jra");
  const auto modified = fs::last_write_time(out_ / "zo-06801.jra");
  // The same bytes land in both ways, rewritten in place and renamed into place; neither may count
  // as a new version.
  WriteInPlace(source_, day);
  RenameIntoPlace(source_, day);
  watch.Idle(std::chrono::milliseconds(400));
  EXPECT_EQ(watch.OutLines().size(), 1u);
  EXPECT_EQ(Inode(out_ / "zo-06801.jra"), inode);
  EXPECT_EQ(fs::last_write_time(out_ / "zo-06801.jra"), modified);
  // A single "run" shows that the command is not started either when a version brings nothing new.
  EXPECT_EQ(ReadWholeFile(scratch_.path() / "runs.txt"), "run\n");
}

TEST_F(WatchRunTest, ACutDownloadIsReportedAndTheWholeOneConverted) {
  const std::string whole = Day(3);
  // Cut inside the second race's bracket and win/place block, after its
  // third line.
  size_t at = whole.find(kBlockMarker);
  at = whole.find(kBlockMarker, at + 1);
  for (int line = 0; line < 4; ++line) at = whole.find("\r\n", at) + 2;
  const std::string cut = whole.substr(0, at);
  WatchProcess watch(Arguments());
  RenameIntoPlace(source_, cut);
  ASSERT_TRUE(watch.WaitForError(": error 62: ")) << watch.err();
  EXPECT_THAT(watch.err(), HasSubstr("torvik2pat: in/nif1224.jra:"));
  EXPECT_TRUE(watch.OutLines().empty());
  RenameIntoPlace(source_, whole);
  ASSERT_TRUE(watch.WaitForLines(1)) << watch.err();
  // The first race's files were committed with the cut version.
  EXPECT_THAT(watch.OutLines()[0], HasSubstr(": 3 races, 4 written, 2 unchanged"));
  EXPECT_TRUE(TargetFiles(out_) == ConvertedFiles(whole));
}

TEST_F(WatchRunTest, TheVersionBeforeACutOneIsConvertedAgainWhenItComesBack) {
  // The cut version changes the first race's odds and commits its files:
  // the folder no longer holds the version before, so that version's bytes,
  // downloaded again, are converted again.
  const std::string before = Day(3);
  const std::string after = Day(3, {{{1, 1}, " 99.9"}});
  size_t at = after.find(kBlockMarker);
  at = after.find(kBlockMarker, at + 1);
  for (int line = 0; line < 4; ++line) at = after.find("\r\n", at) + 2;
  WriteInPlace(source_, before);
  WatchProcess watch(Arguments());
  ASSERT_TRUE(watch.WaitForLines(1)) << watch.err();
  RenameIntoPlace(source_, after.substr(0, at));
  ASSERT_TRUE(watch.WaitForError(": error 62: ")) << watch.err();
  RenameIntoPlace(source_, before);
  ASSERT_TRUE(watch.WaitForLines(2)) << watch.err();
  EXPECT_THAT(watch.OutLines()[1], HasSubstr(": 3 races, 1 written, 5 unchanged"));
  EXPECT_TRUE(TargetFiles(out_) == ConvertedFiles(before));
}

TEST_F(WatchRunTest, ASourceDeletedIsWaitedForAndConvertedWhenRecreated) {
  WriteInPlace(source_, Day(2));
  WatchProcess watch(Arguments());
  ASSERT_TRUE(watch.WaitForLines(1)) << watch.err();
  fs::remove(source_);
  // Leaves time for the deletion to be noticed by itself, before the new file appears under the
  // same name.
  watch.Idle(std::chrono::milliseconds(200));
  WriteInPlace(source_, Day(3));
  ASSERT_TRUE(watch.WaitForLines(2)) << watch.err();
  EXPECT_THAT(watch.OutLines()[1], HasSubstr(": 3 races"));
  // A missing source is no error as long as its folder is there; the next test covers the folder
  // itself going.
  EXPECT_EQ(watch.err(), "");
}

TEST_F(WatchRunTest, ItsFoldersGoneWhileWatchingEndItWithStatus1) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& in, const fs::path& out)> end;
    const char* message;
  };
  const Case cases[] = {
      {"the target folder removed",
       [](const fs::path&, const fs::path& out) { fs::remove_all(out); },
       "torvik2pat: out: error 76: "},
      {"the target folder moved away",
       [](const fs::path&, const fs::path& out) { fs::rename(out, out.parent_path() / "old"); },
       "torvik2pat: out: error 76: "},
      {"the source's folder removed",
       [](const fs::path& in, const fs::path&) { fs::remove_all(in); },
       "torvik2pat: in: error 76: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases remove or move these folders, so each turn makes them anew and clears what is left
    // at its end, "old" included.
    fs::create_directories(in_);
    fs::create_directories(out_);
    WriteInPlace(source_, Day(1));
    WatchProcess watch(Arguments());
    // The first line proves that the program is past its checks at the start, so the loss of the
    // folder is met while it watches.
    ASSERT_TRUE(watch.WaitForLines(1)) << watch.err();
    c.end(in_, out_);
    // WaitForEnd gives nothing on a timeout, which is not equal to 1, so a program that goes on
    // watching fails here too.
    EXPECT_EQ(watch.WaitForEnd(), 1);
    EXPECT_THAT(watch.err(), HasSubstr(c.message));
    fs::remove_all(in_);
    fs::remove_all(out_);
    fs::remove_all(scratch_.path() / "old");
  }
}

TEST_F(WatchRunTest, MissingFoldersAtTheStartAreError76) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"watch", "-o", "out", "nowhere/nif1224.jra"}, "torvik2pat: nowhere: error 76: "},
      {{"watch", "-o", "nowhere", "in/nif1224.jra"}, "torvik2pat: nowhere: error 76: "},
      {{"watch", "-o", "out", "in/nif1224.jra/nif1224.jra"},
       "torvik2pat: in/nif1224.jra: error 76: "},
      // Blanks around a --moves percentage are no usage error.
      {{"watch", "--moves", "5 ", "-o", "out", "nowhere/nif1224.jra"},
       "torvik2pat: nowhere: error 76: "},
      {{"watch", "--moves", " 2.5\t", "-o", "out", "nowhere/nif1224.jra"},
       "torvik2pat: nowhere: error 76: "},
  };
  WriteInPlace(source_, "a file, not a folder");
  for (const Case& c : cases) {
    const BinaryRun run = RunBinary(c.arguments);
    EXPECT_EQ(run.status, 1) << c.message;
    EXPECT_THAT(run.err, HasSubstr(c.message));
  }
}

// A target folder the user may not write would fail every version that
// lands: watch says so at once and ends, as when it stops being writable.
// The source's folder need only be read (a downloader's folder of another
// user), also after a change of its modes. Needs two users: runs as root,
// watch as nobody.
TEST_F(WatchRunTest, OnlyTheTargetFolderMustBeWritable) {
  const std::string setpriv = "/usr/bin/setpriv";
  if (::geteuid() != 0 || !fs::exists(setpriv)) {
    GTEST_SKIP() << "needs root and setpriv to run watch as another user";
  }
  const fs::perms readable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(scratch_.path(), readable);
  const std::vector<std::string> as_nobody = {"--reuid=65534", "--regid=65534", "--clear-groups",
                                              TORVIK2PAT_BINARY, "watch"};
  auto watch_as_nobody = [&](const std::vector<std::string>& arguments) {
    std::vector<std::string> all = as_nobody;
    all.insert(all.end(), arguments.begin(), arguments.end());
    return std::make_unique<WatchProcess>(all, std::vector<int>{}, kEnglishUtf8, "", setpriv);
  };
  {
    fs::permissions(in_, fs::perms::all);
    const auto watch = watch_as_nobody({"-o", "out", "in/nif1224.jra"});
    EXPECT_EQ(watch->WaitForEnd(), 1);
    EXPECT_THAT(watch->err(), HasSubstr("torvik2pat: out: error 70: permission denied"));
  }
  fs::permissions(in_, readable);
  fs::permissions(out_, fs::perms::all);
  WriteInPlace(source_, Day(1));
  const auto watch = watch_as_nobody({"--date", "2024-12-24", "-o", "out", "in/nif1224.jra"});
  ASSERT_TRUE(watch->WaitForLines(1)) << watch->err();
  fs::permissions(in_, readable | fs::perms::group_write);
  RenameIntoPlace(source_, Day(2));
  EXPECT_TRUE(watch->WaitForLines(2)) << watch->err();
  watch->Signal(SIGTERM);
  EXPECT_EQ(watch->WaitForEnd(), 0);
}

TEST_F(WatchRunTest, UsageErrorsAreStatus2) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"watch"}, "torvik2pat: SOURCE is required"},
      {{"watch", "--moves", "-5", "in/nif1224.jra"},
       "torvik2pat: --moves: not a percentage from 0 to 1000000000: -5"},
      {{"watch", "--moves", "nan", "in/nif1224.jra"},
       "torvik2pat: --moves: not a percentage from 0 to 1000000000: nan"},
      {{"watch", "--moves", "12x", "in/nif1224.jra"},
       "torvik2pat: --moves: not a percentage from 0 to 1000000000: 12x"},
      // Taken, they would find no folder to watch: status 1 at once.
      {{"watch", "--moves", "0x10", "nowhere/nif1224.jra"},
       "torvik2pat: --moves: not a percentage from 0 to 1000000000: 0x10"},
      {{"watch", "--moves", "1e-400", "nowhere/nif1224.jra"},
       "torvik2pat: --moves: not a percentage from 0 to 1000000000: 1e-400"},
      {{"watch", "--date", "2024-02-30", "in/nif1224.jra"}, "torvik2pat: --date"},
      {{"watch", "in/a.jra", "in/b.jra"}, "torvik2pat: "},
      {{"watch", "--today", "in", "in/nif1224.jra"}, "torvik2pat: --today: "},
      {{"watch", "--today", "in", "--date", "2024-12-24"},
       "torvik2pat: --today: gives the headers each day's date; --date may not be given with "
       "it"},
      {{"watch", "--today"}, "torvik2pat: --today needs a value"},
      // A history where watch reads or writes its odds files. Taken, they
      // would find no folder: status 1 at once.
      {{"watch", "--history", "nowhere/NIF1224.JRA", "nowhere/nif1224.jra"},
       "torvik2pat: --history: nowhere/NIF1224.JRA is an odds file that this run reads"},
      {{"watch", "-o", "nowhere", "--history", "nowhere/uo-06801.jra", "nowhere/nif1224.jra"},
       "torvik2pat: --history: nowhere/uo-06801.jra is a target file's name in the output "
       "folder"},
  };
  for (const Case& c : cases) {
    const BinaryRun run = RunBinary(c.arguments);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_THAT(run.err, testing::StartsWith(c.message));
    // The error and one line of usage.
    EXPECT_EQ(Lines(run.err).size(), 2u) << run.err;
    EXPECT_THAT(run.err, HasSubstr("\nUsage: torvik2pat watch [OPTIONS] "));
    EXPECT_THAT(run.err, HasSubstr(" (see torvik2pat watch --help)\n"));
  }
}

TEST_F(WatchRunTest, AFailingExecCommandIsReportedAndWatchingGoesOn) {
  WriteInPlace(source_, Day(1));
  // cat ends when its input does, so the command reaches exit 3 only if it is not left with an
  // open stdin to wait on.
  WatchProcess watch(Arguments(
      {"--exec", "echo \"$TORVIK2PAT_DIR $TORVIK2PAT_SOURCE\" >> runs.txt; cat; exit 3"}));
  ASSERT_TRUE(watch.WaitForLines(1)) << watch.err();
  ASSERT_TRUE(watch.WaitForError(": exit status 3")) << watch.err();
  EXPECT_THAT(watch.err(), HasSubstr("torvik2pat: --exec: echo "));
  RenameIntoPlace(source_, Day(2));
  ASSERT_TRUE(watch.WaitForLines(2)) << watch.err();
  watch.Idle(std::chrono::milliseconds(200));
  // One line for each version shows that the failure of the first run did not stop the second.
  EXPECT_EQ(ReadWholeFile(scratch_.path() / "runs.txt"),
            "out in/nif1224.jra\nout in/nif1224.jra\n");
}

// A $TMPDIR that cannot be used leaves the moves' file to /tmp, as it
// leaves a spool.
TEST_F(WatchRunTest, ExecGetsTheMovesFileWhenTmpdirCannotBeUsed) {
  std::vector<std::string> environment = kEnglishUtf8;
  environment.push_back("TMPDIR=" + (scratch_.path() / "missing").string());
  WriteInPlace(source_, Day(1));
  WatchProcess watch(
      Arguments({"--exec", "test -f \"$TORVIK2PAT_MOVES\"; echo $? > ran.txt; exit 3"}), {},
      environment);
  ASSERT_TRUE(watch.WaitForError(": exit status 3")) << watch.err();
  EXPECT_EQ(ReadWholeFile(scratch_.path() / "ran.txt"), "0\n");
  EXPECT_THAT(Lines(watch.err()), testing::SizeIs(1)) << watch.err();
}

// The command is told the version line and every move of its version, in
// a file of JSON lines that lasts while it runs (empty when nothing moved).
TEST_F(WatchRunTest, ExecIsGivenTheVersionLineAndTheMoves) {
  const fs::path temporary = scratch_.path() / "tmp";
  fs::create_directory(temporary);
  std::vector<std::string> environment = kEnglishUtf8;
  environment.push_back("TMPDIR=" + temporary.string());
  WriteInPlace(source_, Day(1, {{{1, 7}, " 48.0"}, {{1, 8}, " 10.0"}}));
  // Each run copies the moves, notes the line and fails with 10 + its number.
  WatchProcess watch(Arguments({"--exec",
                                "n=$(ls moves-*.jsonl 2>/dev/null | wc -l); "
                                "cp \"$TORVIK2PAT_MOVES\" moves-$n.jsonl; "
                                "printf '%s\\n' \"$TORVIK2PAT_VERSION_LINE\" >> lines.txt; "
                                "exit $((10 + n))"}),
                     {}, environment);
  ASSERT_TRUE(watch.WaitForError(": exit status 10")) << watch.err();
  RenameIntoPlace(source_, Day(1, {{{1, 7}, "  6.3"}, {{1, 8}, " 13.0"}}));
  ASSERT_TRUE(watch.WaitForError(": exit status 11")) << watch.err();
  const std::vector<std::string> out = watch.OutLines();
  ASSERT_EQ(out.size(), 4u) << testing::PrintToString(out);
  EXPECT_EQ(ReadWholeFile(scratch_.path() / "lines.txt"), out[0] + "\n" + out[1] + "\n");
  EXPECT_EQ(ReadWholeFile(scratch_.path() / "moves-0.jsonl"), "");
  EXPECT_EQ(ReadWholeFile(scratch_.path() / "moves-1.jsonl"),
            "{\"race\": \"06801\", \"label\": \"中山1R\", \"name\": \"TEST STAKES\", \"horse\": 7, "
            "\"odds\": 6.3, \"last\": 48.0, \"first\": 48.0, \"scratched\": false}\n"
            "{\"race\": \"06801\", \"label\": \"中山1R\", \"name\": \"TEST STAKES\", \"horse\": 8, "
            "\"odds\": 13.0, \"last\": 10.0, \"first\": 10.0, \"scratched\": false}\n");
  // The file goes when the command ends.
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!fs::is_empty(temporary) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(fs::is_empty(temporary));
}

TEST_F(WatchRunTest, TheLargestMoveIsNamedFirst) {
  WriteInPlace(source_, Day(2, {{{1, 2}, " 12.4"}, {{2, 5}, " 10.0"}, {{2, 6}, " 10.0"}}));
  WatchProcess watch(Arguments());
  ASSERT_TRUE(watch.WaitForLines(1)) << watch.err();
  RenameIntoPlace(source_, Day(2, {{{1, 2}, "  4.1"}, {{2, 5}, " 13.0"}, {{2, 6}, " 12.9"}}));
  ASSERT_TRUE(watch.WaitForLines(4)) << watch.err();
  watch.Idle(std::chrono::milliseconds(100));
  const std::vector<std::string> lines = watch.OutLines();
  ASSERT_EQ(lines.size(), 4u) << testing::PrintToString(lines);
  // 10.0 -> 12.9 is less than 30%.
  EXPECT_EQ(lines[2], "  中山1R #2  12.4 → 12.4 → 4.1  -67% (since first)  -67% (since last)");
  EXPECT_EQ(lines[3], "  中山2R #5  10.0 → 10.0 → 13.0  +30% (since first)  +30% (since last)");
}

// A horse that falls in steps each under the threshold is named once its
// fall since the day's first version reaches it, and again only when it
// moves again.
TEST_F(WatchRunTest, AFallInStepsIsNamedSinceTheFirstVersion) {
  struct Version {
    const char* horse7;
    const char* horse8;
    std::vector<std::string> moves;
  } versions[] = {
      {" 48.0", " 10.0", {}},
      {" 40.0", " 10.0", {}},
      {" 33.0",
       " 10.0",
       {"  中山1R #7  48.0 → 40.0 → 33.0  -31% (since first)  -18% (since last)"}},
      {" 33.0",
       " 14.0",
       {"  中山1R #8  10.0 → 10.0 → 14.0  +40% (since first)  +40% (since last)"}},
      {" 27.5",
       " 14.0",
       {"  中山1R #7  48.0 → 33.0 → 27.5  -43% (since first)  -17% (since last)"}},
  };
  WriteInPlace(source_, Day(1, {{{1, 7}, versions[0].horse7}, {{1, 8}, versions[0].horse8}}));
  WatchProcess watch(Arguments());
  size_t lines = 0;
  for (const Version& version : versions) {
    if (lines > 0) {
      RenameIntoPlace(source_, Day(1, {{{1, 7}, version.horse7}, {{1, 8}, version.horse8}}));
    }
    ASSERT_TRUE(watch.WaitForLines(lines + 1 + version.moves.size())) << watch.err();
    const std::vector<std::string> out = watch.OutLines();
    EXPECT_EQ(std::vector<std::string>(out.begin() + static_cast<long>(lines) + 1, out.end()),
              version.moves)
        << version.horse7;
    lines = out.size();
  }
}

TEST_F(WatchRunTest, PruneRemovesOnlyTheTargetFilesTheVersionDidNotGive) {
  // Has the form of a target file, but Day(2) ends at race 2, so it is the one to be pruned. The
  // next two files do not have that form and must stay.
  std::ofstream(out_ / "zo-06812.jra") << "an older race";
  std::ofstream(out_ / "zo-06801.jra.bak") << "the user's";
  std::ofstream(out_ / "notes.txt") << "the user's";
  WriteInPlace(source_, Day(2));
  WatchProcess watch(Arguments({"--prune"}));
  ASSERT_TRUE(watch.WaitForLines(1)) << watch.err();
  // Lists the whole folder, as TargetFiles would leave out the user's files. The names are sorted
  // because a directory is read in no fixed order.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(out_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_THAT(names, ElementsAre("notes.txt", "uo-06801.jra", "uo-06802.jra", "zo-06801.jra",
                                 "zo-06801.jra.bak", "zo-06802.jra"));
}

// One watch per target folder: a second one on it, by any path, ends at
// once with a status of its own; convert is not held up, and once the first
// watch ends the folder is free again.
TEST_F(WatchRunTest, ASecondWatchOnTheFolderEndsAtOnce) {
  WriteInPlace(source_, Day(1));
  fs::create_directory_symlink("out", scratch_.path() / "link");
  {
    WatchProcess first(Arguments());
    ASSERT_TRUE(first.WaitForLines(1)) << first.err();
    for (const std::string folder : {"out", "link", "./out/"}) {
      WatchProcess second({"watch", "-o", folder, "in/nif1225.jra"});
      EXPECT_EQ(second.WaitForEnd(), 3) << folder;
      EXPECT_EQ(second.err(), "torvik2pat: " + folder +
                                  ": another watch is already writing into this folder; run one "
                                  "watch per folder\n");
    }
    const BinaryRun convert =
        RunBinary({"convert", "-q", "--date", "2024-12-24", "-o", "out", "in/nif1224.jra"});
    EXPECT_EQ(convert.status, 0) << convert.err;
    first.Signal(SIGTERM);
    ASSERT_EQ(first.WaitForEnd(), 0);
  }
  WatchProcess again(Arguments());
  ASSERT_TRUE(again.WaitForLines(1)) << again.err();
}

// After a restart with --history, the version before is the last one of the
// day recorded there.
TEST_F(WatchRunTest, AfterARestartWithHistoryFewerRacesThanRecordedAreSaid) {
  WriteInPlace(source_, Day(3));
  {
    WatchProcess first(Arguments({"--history", "day.sqlite"}));
    ASSERT_TRUE(first.WaitForLines(1)) << first.err();
    first.Signal(SIGTERM);
    ASSERT_EQ(first.WaitForEnd(), 0);
  }
  WriteInPlace(source_, Day(1));
  WatchProcess second(Arguments({"--history", "day.sqlite"}));
  ASSERT_TRUE(second.WaitForLines(1)) << second.err();
  EXPECT_THAT(second.OutLines()[0], HasSubstr(", 2 missing"));
  EXPECT_EQ(second.err(),
            "torvik2pat: in/nif1224.jra: warning: 2 races missing; their files kept\n");
}

// A stdout that takes nothing (a full disk) is said once on stderr, and
// the versions are still converted.
TEST_F(WatchRunTest, AFailingStdoutIsSaidOnceAndWatchingGoesOn) {
  WriteInPlace(source_, Day(1));
  WatchProcess watch(Arguments(), {}, kEnglishUtf8, "/dev/full");
  const std::string said =
      "torvik2pat: standard output: error 61: disk full (No space left on device)\n";
  ASSERT_TRUE(watch.WaitForError(said)) << watch.err();
  RenameIntoPlace(source_, Day(2));
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!fs::exists(out_ / "zo-06802.jra") && std::chrono::steady_clock::now() < deadline) {
    watch.Idle(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(fs::exists(out_ / "zo-06802.jra")) << watch.err();
  watch.Idle(std::chrono::milliseconds(100));
  EXPECT_EQ(watch.err(), said);
  watch.Signal(SIGTERM);
  EXPECT_EQ(watch.WaitForEnd(), 0);
}

// A download cut at a race's end converts as a shorter day: the races it
// no longer lists keep their files, even with --prune, and watch says so.
// Only files of another day (or without a header) go.
TEST_F(WatchRunTest, AVersionWithFewerRacesKeepsTheirFilesAndSaysSo) {
  const std::string pad(112, ' ');
  std::ofstream(out_ / "zo-06809.jra") << "241223TORVIKodds" << pad;  // the day before
  std::ofstream(out_ / "uo-06808.jra") << "241224TORVIKodds" << pad;  // this day
  WriteInPlace(source_, Day(3));
  WatchProcess watch(Arguments({"--prune"}));
  ASSERT_TRUE(watch.WaitForLines(1)) << watch.err();
  RenameIntoPlace(source_, Day(1));
  ASSERT_TRUE(watch.WaitForLines(2)) << watch.err();
  EXPECT_THAT(watch.OutLines()[1],
              HasSubstr(": 1 race, 0 written, 2 unchanged, at 10:30, 2 missing"));
  EXPECT_EQ(watch.err(),
            "torvik2pat: in/nif1224.jra: warning: 2 races missing; their files kept\n");
  std::vector<std::string> names;
  for (const auto& [name, bytes] : TargetFiles(out_)) names.push_back(name);
  EXPECT_THAT(names, ElementsAre("uo-06801.jra", "uo-06802.jra", "uo-06803.jra", "uo-06808.jra",
                                 "zo-06801.jra", "zo-06802.jra", "zo-06803.jra"));
  // The whole day again lists every race: nothing to say.
  RenameIntoPlace(source_, Day(3));
  ASSERT_TRUE(watch.WaitForLines(3)) << watch.err();
  EXPECT_THAT(watch.OutLines()[2], testing::EndsWith(", at 10:30"));
  EXPECT_THAT(Lines(watch.err()), testing::SizeIs(1));
}

TEST_F(WatchRunTest, AfterARestartWithHistoryTheMovesCountFromTheLastVersionRecorded) {
  WriteInPlace(source_, Day(1, {{{1, 4}, " 20.0"}}));
  {
    WatchProcess first(Arguments({"--history", "day.sqlite"}));
    ASSERT_TRUE(first.WaitForLines(1)) << first.err();
    first.Signal(SIGTERM);
    ASSERT_EQ(first.WaitForEnd(), 0);
  }
  WriteInPlace(source_, Day(1, {{{1, 4}, " 10.0"}}));
  WatchProcess second(Arguments({"--history", "day.sqlite"}));
  ASSERT_TRUE(second.WaitForLines(2)) << second.err();
  second.Idle(std::chrono::milliseconds(100));
  const std::vector<std::string> lines = second.OutLines();
  ASSERT_EQ(lines.size(), 2u) << testing::PrintToString(lines);
  EXPECT_THAT(lines[0], HasSubstr(": 1 race, 1 written, 1 unchanged"));
  EXPECT_EQ(lines[1], "  中山1R #4  20.0 → 20.0 → 10.0  -50% (since first)  -50% (since last)");
  EXPECT_EQ(second.err(), "");
}

// After a restart the day's first version and the last come from the
// history: the first of this source and day, not another day's.
TEST_F(WatchRunTest, AfterARestartTheDaysFirstVersionComesFromTheHistory) {
  {
    // Another day of the same source, first in the history.
    WriteInPlace(source_, Day(1, {{{1, 7}, " 90.0"}}));
    WatchProcess before({"watch", "--date", "2024-12-23", "-o", "out", "--history", "day.sqlite",
                         "in/nif1224.jra"});
    ASSERT_TRUE(before.WaitForLines(1)) << before.err();
    before.Signal(SIGTERM);
    ASSERT_EQ(before.WaitForEnd(), 0);
  }
  {
    WriteInPlace(source_, Day(1, {{{1, 7}, " 48.0"}}));
    WatchProcess first(Arguments({"--history", "day.sqlite"}));
    ASSERT_TRUE(first.WaitForLines(1)) << first.err();
    RenameIntoPlace(source_, Day(1, {{{1, 7}, " 40.0"}}));
    ASSERT_TRUE(first.WaitForLines(2)) << first.err();
    first.Signal(SIGTERM);
    ASSERT_EQ(first.WaitForEnd(), 0);
  }
  WriteInPlace(source_, Day(1, {{{1, 7}, " 33.0"}}));
  WatchProcess second(Arguments({"--history", "day.sqlite"}));
  ASSERT_TRUE(second.WaitForLines(2)) << second.err();
  EXPECT_EQ(second.OutLines()[1],
            "  中山1R #7  48.0 → 40.0 → 33.0  -31% (since first)  -18% (since last)");
  EXPECT_EQ(second.err(), "");
}

// The UTC date now as strftime's `format` gives it.
std::string UtcDateText(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[16];
  std::strftime(text, sizeof text, format, &parts);
  return text;
}

// --today follows the folder's file of the date (here in UTC), with that
// date in the headers: the target files go into that folder unless -o names
// another.
TEST_F(WatchRunTest, TodayFollowsTheFileOfTheDate) {
  struct Case {
    std::vector<std::string> output;
    fs::path folder;
  } cases[] = {{{}, in_}, {{"-o", "out"}, out_}};
  std::vector<std::string> utc = kEnglishUtf8;
  utc.push_back("TZ=UTC0");
  for (const Case& c : cases) {
    const std::string day = UtcDateText("%m%d");
    const fs::path source = in_ / ("nif" + day + ".jra");
    fs::remove(source);
    std::vector<std::string> arguments = {"watch", "--today", "in"};
    arguments.insert(arguments.end(), c.output.begin(), c.output.end());
    WatchProcess watch(arguments, {}, utc);
    WriteInPlace(in_ / (day == "0101" ? "nif0102.jra" : "nif0101.jra"), Day(2));
    WriteInPlace(source, Day(1));
    ASSERT_TRUE(watch.WaitForLines(1)) << watch.err();
    if (UtcDateText("%m%d") != day) GTEST_SKIP() << "midnight passed";
    EXPECT_THAT(watch.OutLines()[0],
                HasSubstr(" in/nif" + day + ".jra: 1 race, 2 written, 0 unchanged"));
    EXPECT_EQ(ReadWholeFile(c.folder / "zo-06801.jra").substr(0, 6), UtcDateText("%y%m%d"));
    EXPECT_FALSE(fs::exists(c.folder / "zo-06802.jra"));
  }
}

// `history` reads the database while `watch` goes on writing to it: every
// committed version is there, with the win odds its files hold.
TEST_F(WatchRunTest, TheHistoryIsReadableWhileWatchRecords) {
  WriteInPlace(source_, Day(1, {{{1, 4}, " 20.0"}}));
  WatchProcess watch(Arguments({"--history", "day.sqlite"}));
  ASSERT_TRUE(watch.WaitForLines(1)) << watch.err();
  RenameIntoPlace(source_, Day(1, {{{1, 4}, " 10.0"}}));
  ASSERT_TRUE(watch.WaitForLines(3)) << watch.err();
  const BinaryRun history = RunBinary({"history", "--csv", "day.sqlite"});
  ASSERT_EQ(history.status, 0) << history.err;
  std::vector<std::string> horse4;
  for (const std::string& row : Lines(history.out)) {
    if (row.find(",06801,TEST STAKES,win,4,") != std::string::npos) {
      horse4.push_back(row.substr(row.find(",win,4,")));
    }
  }
  EXPECT_THAT(horse4, ElementsAre(",win,4,20,,0\r", ",win,4,10,,0\r"));
  // A version line shows the moment its version is recorded with: both come
  // from one reading of the clock.
  std::vector<std::string> recorded_times;
  std::string last_version;
  for (const std::string& row : Lines(history.out)) {
    const std::string converted_at = row.substr(0, row.find(','));
    if (converted_at.size() < 19 || converted_at[10] != 'T') continue;  // the header line
    if (converted_at == last_version) continue;
    last_version = converted_at;
    recorded_times.push_back(converted_at.substr(11, 8));
  }
  std::vector<std::string> shown_times;
  for (const std::string& line : watch.OutLines()) {
    if (line.find(" in/nif1224.jra: ") == 8) shown_times.push_back(line.substr(0, 8));
  }
  EXPECT_EQ(shown_times, recorded_times);
  EXPECT_EQ(watch.err(), "");
}

// Under a Japanese locale the lines are Japanese, in the locale's encoding.
// The locale is made for the test, as a machine may have none.
TEST_F(WatchRunTest, JapaneseLocaleGivesJapaneseLines) {
  const std::string locales = (scratch_.path() / "locales").string();
  fs::create_directory(locales);
  const std::string make_locale =
      "localedef -i ja_JP -f UTF-8 '" + locales + "/ja_JP.UTF-8' >/dev/null 2>&1";
  if (std::system(make_locale.c_str()) != 0) GTEST_SKIP() << "no ja_JP locale can be made here";
  const std::vector<std::string> japanese = {"LOCPATH=" + locales, "LANG=ja_JP.UTF-8",
                                             "LC_ALL=ja_JP.UTF-8"};
  WriteInPlace(source_, Day(1, {{{1, 2}, " 12.4"}}));
  WatchProcess watch(Arguments({"--exec", "exit 3"}), {}, japanese);
  ASSERT_TRUE(watch.WaitForLines(1)) << watch.err();
  ASSERT_TRUE(watch.WaitForError("\n")) << watch.err();
  RenameIntoPlace(source_, Day(1, {{{1, 2}, "  4.1"}}));
  ASSERT_TRUE(watch.WaitForLines(3)) << watch.err();
  const std::vector<std::string> lines = watch.OutLines();
  EXPECT_THAT(lines[0], HasSubstr(" in/nif1224.jra: 1レース 書込2 未変更0、10:30現在"));
  EXPECT_THAT(lines[1], HasSubstr(": 1レース 書込1 未変更1、"));
  EXPECT_EQ(lines[2],
            "  中山1R 2番  12.4 → 12.4 → 4.1  -67% (朝から)  -67% (前回から)  TEST STAKES");
  EXPECT_THAT(watch.err(), HasSubstr("torvik2pat: --exec: exit 3: 終了ステータス 3\n"));
}

// The columns a line of UTF-8 takes on a terminal: two for a wide
// character.
size_t Columns(const std::string& line) {
  const std::string previous = std::setlocale(LC_CTYPE, nullptr);
  std::setlocale(LC_CTYPE, "C.UTF-8");
  std::vector<wchar_t> wide(line.size() + 1);
  const size_t length = std::mbstowcs(wide.data(), line.c_str(), wide.size());
  const int columns = length == static_cast<size_t>(-1) ? -1 : ::wcswidth(wide.data(), length);
  std::setlocale(LC_CTYPE, previous.c_str());
  return columns < 0 ? line.size() : static_cast<size_t>(columns);
}

// Every line on stdout fits 80 columns in both languages, on a day of 36
// races with odds times of the moment and final odds and more moves than
// are shown.
TEST_F(WatchRunTest, EveryLineFitsEightyColumns) {
  const std::string locales = (scratch_.path() / "locales").string();
  fs::create_directory(locales);
  const std::string make_locale =
      "localedef -i ja_JP -f UTF-8 '" + locales + "/ja_JP.UTF-8' >/dev/null 2>&1";
  std::vector<std::vector<std::string>> environments = {kEnglishUtf8};
  if (std::system(make_locale.c_str()) == 0) {
    environments.push_back({"LOCPATH=" + locales, "LANG=ja_JP.UTF-8", "LC_ALL=ja_JP.UTF-8"});
  }
  const auto odds_time = [](int race) {
    const char* times[] = {"09:10", "12:00", "14:55"};
    return race % 4 == 0 ? std::string("15:35    ") : times[race % 3] + std::string(kCurrentMarker);
  };
  std::map<std::pair<int, int>, std::string> before, after;
  for (int race = 1; race <= 12; ++race) {
    before[{race, 1 + race % 9}] = "  1.0";
    after[{race, 1 + race % 9}] = "999.9";
  }
  for (const std::vector<std::string>& environment : environments) {
    SCOPED_TRACE(environment.back());
    fs::remove(source_);
    WriteInPlace(source_, Day(36, before, odds_time));
    WatchProcess watch({"watch", "--date", "2024-12-24", "-o", "out", "nif1224.jra"}, {},
                       environment);
    // SOURCE named in the current folder.
    RenameIntoPlace(scratch_.path() / "nif1224.jra", Day(36, before, odds_time));
    ASSERT_TRUE(watch.WaitForLines(1)) << watch.err();
    RenameIntoPlace(scratch_.path() / "nif1224.jra", Day(36, after, odds_time));
    ASSERT_TRUE(watch.WaitForLines(13)) << watch.err();
    const std::vector<std::string> lines = watch.OutLines();
    for (const std::string& line : lines) EXPECT_LE(Columns(line), 80u) << line;
    EXPECT_THAT(lines[2], HasSubstr("999.9"));
    EXPECT_THAT(lines[12], HasSubstr(" 2 "));
  }
}

// A day large enough that its conversion is still going on when a signal
// comes.
std::string LargeDay() { return Day(600); }

TEST_F(WatchRunTest, StopSignalsEndItCleanlyIdleAndWhileConverting) {
  struct Case {
    int signal_number;
    int status;
  };
  const Case cases[] = {
      {SIGINT, 0},
      {SIGTERM, 0},
      {SIGHUP, 0},
      {SIGQUIT, 128 + SIGQUIT},
      {SIGPIPE, 128 + SIGPIPE},
      {SIGUSR1, 128 + SIGUSR1},
      {SIGALRM, 128 + SIGALRM},
  };
  const std::string large = LargeDay();
  for (const Case& c : cases) {
    SCOPED_TRACE(strsignal(c.signal_number));
    fs::remove(source_);
    {
      WatchProcess idle(Arguments());
      // Once it has its handlers: a signal before that ends it as it ends any
      // program, however long a busy machine takes to start it.
      const auto deadline = std::chrono::steady_clock::now() + kPatience;
      while (!ProcessCatchesSignal(idle.pid(), c.signal_number) &&
             std::chrono::steady_clock::now() < deadline) {
        idle.Idle(std::chrono::milliseconds(5));
      }
      idle.Idle(std::chrono::milliseconds(100));
      idle.Signal(c.signal_number);
      EXPECT_EQ(idle.WaitForEnd(), c.status);
    }
    {
      WatchProcess converting(Arguments());
      converting.Idle(std::chrono::milliseconds(50));
      RenameIntoPlace(source_, large);
      // The signal comes once the first temporary file is there.
      const auto deadline = std::chrono::steady_clock::now() + kPatience;
      while (TemporaryNames(out_).empty() && converting.OutLines().empty() &&
             std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
      }
      converting.Signal(c.signal_number);
      EXPECT_EQ(converting.WaitForEnd(), c.status);
      EXPECT_TRUE(converting.OutLines().empty()) << "converted before the signal";
      EXPECT_THAT(TemporaryNames(out_), ElementsAre());
    }
    fs::remove_all(out_);
    fs::create_directories(out_);
  }
}

TEST_F(WatchRunTest, ASignalIgnoredFromTheStartStaysIgnored) {
  // nohup starts a program in the same way, with SIGHUP ignored, and the program must not put a
  // handler of its own in its place.
  WatchProcess watch(Arguments(), {SIGHUP});
  // Time to set up its signal handling; a SIGHUP sent earlier would not show whether a handler is
  // installed.
  watch.Idle(std::chrono::milliseconds(100));
  watch.Signal(SIGHUP);
  RenameIntoPlace(source_, Day(1));
  // A conversion after the SIGHUP proves that the program still runs; SIGTERM, which was not
  // ignored, still ends it.
  ASSERT_TRUE(watch.WaitForLines(1)) << watch.err();
  watch.Signal(SIGTERM);
  EXPECT_EQ(watch.WaitForEnd(), 0);
}

TEST_F(WatchRunTest, ARunningExecCommandGetsSigtermAndIsWaitedFor) {
  WriteInPlace(source_, Day(1));
  // The shell runs a trap once the command in its foreground has ended, so the wait is cut into
  // 200 sleeps of 0.05 s, 10 s in all, and the trap answers within one of them. started.txt is
  // made after the trap is set, so a signal sent once the file exists cannot come too soon.
  WatchProcess watch(
      Arguments({"--exec",
                 "trap 'echo stopped > stopped.txt; exit 0' TERM; touch started.txt; "
                 "i=0; while [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done"}));
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!fs::exists(scratch_.path() / "started.txt") &&
         std::chrono::steady_clock::now() < deadline) {
    watch.Idle(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(fs::exists(scratch_.path() / "started.txt"));
  watch.Signal(SIGTERM);
  EXPECT_EQ(watch.WaitForEnd(), 0);
  // The trap writes this file as it ends the command, so it is sure to be there only if the
  // program waited for the command before ending itself.
  EXPECT_EQ(ReadWholeFile(scratch_.path() / "stopped.txt"), "stopped\n");
}

}  // namespace
}  // namespace torvik2pat
