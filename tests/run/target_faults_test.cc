// Failures while the target files are written: a full disk, a refused
// folder, a file cut off by the end of the source. The error screen shows
// the number, no temporary or half-written file is left, and an older file
// of the same name stays as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "run/file_system.h"
#include "run/run.h"
#include "run/run_driver.h"
#include "base/texts.h"
#include "run/screen_texts.h"
#include "support/scratch_folder.h"
#include "support/source_lines.h"
#include "support/test_console.h"

namespace torvik2pat {
namespace {

const std::filesystem::path kSourceDir = TORVIK2PAT_SOURCE_DIR;
const std::filesystem::path kGolden = kSourceDir / "tests" / "golden" / "sample_day";
const std::string kOlder = "an older file of this name";

enum class Op { kCreateNew, kWrite, kClose, kRename };

// The real file system, but the `at`-th call of `op` fails with `err`; a
// failing write first writes half its bytes, as a disk filling up does.
class FaultyFileSystem : public PosixFileSystem {
 public:
  FaultyFileSystem(Op op, int at, int err) : op_(op), at_(at), err_(err) {}

  int CreateNew(const std::string& name, int* fd) override {
    if (Hit(Op::kCreateNew)) return err_;
    return PosixFileSystem::CreateNew(name, fd);
  }
  int Write(int fd, std::string_view bytes) override {
    if (Hit(Op::kWrite)) {
      PosixFileSystem::Write(fd, bytes.substr(0, bytes.size() / 2));
      return err_;
    }
    return PosixFileSystem::Write(fd, bytes);
  }
  int Close(int fd) override {
    int err = PosixFileSystem::Close(fd);
    return Hit(Op::kClose) ? err_ : err;
  }
  int Rename(const std::string& from, const std::string& to) override {
    if (Hit(Op::kRename)) return err_;
    return PosixFileSystem::Rename(from, to);
  }

 private:
  bool Hit(Op op) { return op == op_ && ++calls_ == at_; }

  Op op_;
  int at_;
  int err_;
  int calls_ = 0;
};

std::string ErrorLine(int number) {
  return std::string(kErrorMessage) + " " + std::to_string(number) + " ";
}

// Names of the folder that look like nothing the run should leave: hidden
// or temporary files.
std::vector<std::string> Leftovers(const ScratchFolder& folder,
                                   const std::set<std::string>& expected) {
  std::vector<std::string> extra;
  for (const std::string& name : folder.Names()) {
    if (!expected.contains(name)) extra.push_back(name);
  }
  return extra;
}

struct FaultCase {
  const char* label;
  Op op;
  int at;
  int err;
  int error_number;
  std::string failing;                 // the file being written when it failed
  std::vector<std::string> completed;  // files finished before it
};

class TargetFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(TargetFaultTest, ErrorScreenAndNoHalfFile) {
  const FaultCase& c = GetParam();
  ScratchFolder folder;
  folder.WriteFile("nif1224.jra", ReadWholeFile(kSourceDir / "examples" / "nif1224.jra"));
  folder.WriteFile(c.failing, kOlder);
  for (const std::string& name : c.completed) folder.WriteFile(name, kOlder);

  TestConsole console;
  console.today = "2024-12-24";
  console.answers = {"1224"};
  FaultyFileSystem files(c.op, c.at, c.err);
  torvik2pat::Run run(console, files);
  // No key is scripted: the run stops on the error screen.
  EXPECT_THROW(RunDriver(run), ScriptEnded);

  EXPECT_EQ(console.screen.TextAt(10, 28, static_cast<int>(ErrorLine(c.error_number).size())),
            ErrorLine(c.error_number));
  EXPECT_EQ(console.CountBeeps(), 11);
  EXPECT_FALSE(run.target.is_open());
  EXPECT_EQ(folder.ReadFile(c.failing), kOlder);
  for (const std::string& name : c.completed) {
    EXPECT_EQ(folder.ReadFile(name), ReadWholeFile(kGolden / name)) << name;
  }
  std::set<std::string> expected(c.completed.begin(), c.completed.end());
  expected.insert({"nif1224.jra", c.failing});
  EXPECT_EQ(Leftovers(folder, expected), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TargetFaultTest,
    testing::Values(
        FaultCase{"permission_denied_at_create", Op::kCreateNew, 1, EACCES, 70, "zo-06801.jra", {}},
        FaultCase{
            "read_only_at_create", Op::kCreateNew, 2, EROFS, 70, "uo-06801.jra", {"zo-06801.jra"}},
        FaultCase{"name_too_long", Op::kCreateNew, 1, ENAMETOOLONG, 64, "zo-06801.jra", {}},
        FaultCase{"disk_full_in_the_header", Op::kWrite, 1, ENOSPC, 61, "zo-06801.jra", {}},
        FaultCase{"disk_full_in_the_quinella_body",
                  Op::kWrite,
                  4,
                  ENOSPC,
                  61,
                  "uo-06801.jra",
                  {"zo-06801.jra"}},
        FaultCase{"file_size_limit", Op::kWrite, 2, EFBIG, 61, "zo-06801.jra", {}},
        FaultCase{"io_error", Op::kWrite, 2, EIO, 57, "zo-06801.jra", {}},
        FaultCase{"quota_at_close", Op::kClose, 2, EDQUOT, 61, "uo-06801.jra", {"zo-06801.jra"}},
        FaultCase{"rename_refused",
                  Op::kRename,
                  3,
                  EACCES,
                  70,
                  "zo-06802.jra",
                  {"zo-06801.jra", "uo-06801.jra"}}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.label); });

// The real limit: in a child process the kernel refuses to grow a file past
// 1000 bytes, so the 711-byte "zo-" file is written and the 1062-byte "uo-"
// file is not.
TEST(TargetFaultTest, FileSizeLimitOfTheSystem) {
  ScratchFolder folder;
  folder.WriteFile("nif1224.jra", ReadWholeFile(kSourceDir / "examples" / "nif1224.jra"));
  folder.WriteFile("uo-06801.jra", kOlder);

  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(report[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    TestConsole console;
    console.today = "2024-12-24";
    console.answers = {"1224"};
    PosixFileSystem files;
    torvik2pat::Run run(console, files);
    try {
      RunDriver(run);
    } catch (const ScriptEnded&) {
    }
    std::string row = console.screen.RowText(10);
    ssize_t written = ::write(report[1], row.data(), row.size());
    ::_exit(written == static_cast<ssize_t>(row.size()) ? 0 : 1);
  }
  ::close(report[1]);
  std::string row;
  char buffer[256];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
    row.append(buffer, static_cast<size_t>(n));
  ::close(report[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  EXPECT_EQ(row.substr(27, ErrorLine(61).size()), ErrorLine(61));
  EXPECT_EQ(folder.ReadFile("zo-06801.jra"), ReadWholeFile(kGolden / "zo-06801.jra"));
  EXPECT_EQ(folder.ReadFile("uo-06801.jra"), kOlder);
  EXPECT_EQ(Leftovers(folder, {"nif1224.jra", "zo-06801.jra", "uo-06801.jra"}),
            std::vector<std::string>{});
}

// A race of ten runners up to the block's last line.
std::vector<std::string> RaceUpToOpener(const std::string& day) {
  RaceHeaderFields header;
  header.course = std::string(kNakayama);
  header.day = day;
  header.race_number = "11";
  std::vector<std::string> lines = {MakeRaceHeaderLine(header), "  -\x82\x50-"};
  for (int row = 1; row <= 10; ++row) {
    std::string line(78, ' ');
    line.replace(2, 5, "  5.5");
    if (row <= 9) line.replace(35, 7, " " + std::to_string(row) + "  3.5");
    lines.push_back(line);
  }
  lines.push_back("     \x82\x50\x94\xD4");  // １番
  return lines;
}

class SourceEndFaultTest : public testing::Test {
 protected:
  void RunDay(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    folder_.WriteFile("nif1224.jra", bytes);
    console_.today = "2024-12-24";
    console_.answers = {"1224"};
    EXPECT_THROW(RunDriver(run_), ScriptEnded);
  }

  ScratchFolder folder_;
  TestConsole console_;
  PosixFileSystem files_;
  torvik2pat::Run run_{console_, files_};
};

TEST_F(SourceEndFaultTest, OpenerAsLastLine) {
  folder_.WriteFile("uo-06811.jra", kOlder);
  RunDay(RaceUpToOpener("8"));
  EXPECT_EQ(console_.screen.TextAt(10, 28, 25), ErrorLine(62));
  EXPECT_EQ(folder_.ReadFile("zo-06811.jra").size(), 711u);
  EXPECT_EQ(folder_.ReadFile("uo-06811.jra"), kOlder);
  EXPECT_EQ(Leftovers(folder_, {"nif1224.jra", "zo-06811.jra", "uo-06811.jra"}),
            std::vector<std::string>{});
}

TEST_F(SourceEndFaultTest, MarkerAsLastLine) {
  std::vector<std::string> lines = RaceUpToOpener("8");
  lines.resize(2);
  RunDay(lines);
  EXPECT_EQ(console_.screen.TextAt(10, 28, 25), ErrorLine(62));
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"nif1224.jra"});
}

TEST_F(SourceEndFaultTest, ControlByteInTheNameAfterTheScreenSteps) {
  RunDay(RaceUpToOpener("\x01"));
  EXPECT_EQ(console_.screen.TextAt(10, 28, 25), ErrorLine(64));
  // The screen as the error found it: the name and the swapped title colours.
  ASSERT_EQ(console_.screens_at_error.size(), 1u);
  const ScreenModel& before = console_.screens_at_error[0];
  EXPECT_EQ(before.TextAt(12, 34, 12),
            "zo-06\x01"
            "11.jra");
  EXPECT_EQ(before.At(14, 34).color, kWhite);
  EXPECT_EQ(before.At(14, 43).color, kMagenta);
  EXPECT_EQ(console_.screen.TextAt(12, 34, 12), std::string(12, ' '));
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"nif1224.jra"});
}

}  // namespace
}  // namespace torvik2pat
