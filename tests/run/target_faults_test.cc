// Failures while the target files are written: a full disk, a refused
// folder, a block cut off by the end of the source. The error screen shows
// the number and what failed, no temporary or half-written file is left, and
// an older file of the same name stays as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/file_system.h"
#include "run/run_driver.h"
#include "run/screen_texts.h"
#include "support/golden_day.h"
#include "support/memory_file_system.h"
#include "support/race_source.h"
#include "support/run_checks.h"
#include "support/scratch_folder.h"
#include "support/source_lines.h"
#include "support/test_console.h"

namespace torvik2pat {
namespace {

using race_source::Concat;
using race_source::CrLf;
using race_source::NakayamaRace;
using race_source::RaceLines;
using race_source::RaceOptions;
using Op = MemoryFileSystem::Op;

const std::string kOlder = "an older file of this name";

std::vector<std::string> Names(const MemoryFileSystem& files) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files.files) names.push_back(name);
  return names;
}

std::vector<std::string> Sorted(std::set<std::string> names) {
  return std::vector<std::string>(names.begin(), names.end());
}

struct FaultCase {
  const char* label;
  Op op;
  // The call that fails: 0 for the first on the failing file (the files are
  // written by the target folder's writers, which take them in turn).
  int at;
  int err;
  int error_number;
  std::string failing;                 // the file being written when it failed
  std::vector<std::string> completed;  // files finished before it
  std::string system_words;            // what row 19 adds for an input/output error
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.label; }

class TargetFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(TargetFaultTest, ErrorScreenAndNoHalfFile) {
  const FaultCase& c = GetParam();
  MemoryFileSystem files;
  files.files["nif1224.jra"] = ReadWholeFile(SampleDayPath());
  ASSERT_FALSE(files.files["nif1224.jra"].empty());
  files.files[c.failing] = kOlder;
  for (const std::string& name : c.completed) files.files[name] = kOlder;
  if (c.at == 0) {
    files.FailOnFile(c.op, c.failing, c.err);
  } else {
    files.FailAt(c.op, c.at, c.err);
  }

  FolderWatchingConsole console(files);

  FixedClock clock("2024-12-24");
  console.answers = {"1224"};
  // No key is scripted: the run stops on the error screen.
  EXPECT_THROW(RunDriver(console, files, clock), ScriptEnded);

  EXPECT_EQ(console.screen.RowText(10), RowWith(28, ErrorNumberText(c.error_number)));
  EXPECT_EQ(console.CountBeeps(), 11);
  std::string detail = c.failing + ": " + std::string(MeaningOf(c.error_number));
  if (!c.system_words.empty()) detail += " (" + c.system_words + ")";
  EXPECT_EQ(console.screen.TextAt(19, 1, 79), RowWith(1, detail).substr(0, 79));
  // Nothing open and no temporary file by the time the error screen shows.
  EXPECT_EQ(console.open_at_error, std::vector<size_t>{0});
  EXPECT_EQ(console.hidden_at_error, std::vector<std::vector<std::string>>{{}});

  EXPECT_EQ(files.files[c.failing], kOlder);
  for (const std::string& name : c.completed) {
    EXPECT_EQ(files.files[name], ReadWholeFile(GoldenDayFolder() / name)) << name;
  }
  std::set<std::string> expected(c.completed.begin(), c.completed.end());
  expected.insert({"nif1224.jra", c.failing});
  EXPECT_EQ(Names(files), Sorted(expected));
}

std::vector<FaultCase> FaultCases() {
  // clang-format off
  return {
      {"permission_denied_at_create", Op::kCreateNew, 0, EACCES, 70, "zo-06801.jra", {}, ""},
      {"read_only_at_create", Op::kCreateNew, 0, EROFS, 70, "uo-06801.jra", {"zo-06801.jra"}, ""},
      {"name_too_long", Op::kCreateNew, 0, ENAMETOOLONG, 64, "zo-06801.jra", {}, ""},
      {"disk_full_in_the_bracket_file", Op::kWrite, 0, ENOSPC, 61, "zo-06801.jra", {}, ""},
      {"disk_full_in_the_quinella_file", Op::kWrite, 0, ENOSPC, 61, "uo-06801.jra",
       {"zo-06801.jra"}, ""},
      {"file_size_limit", Op::kWrite, 0, EFBIG, 61, "zo-06802.jra",
       {"zo-06801.jra", "uo-06801.jra"}, ""},
      {"io_error", Op::kWrite, 0, EIO, 57, "zo-06801.jra", {}, "Input/output error"},
      {"quota_at_close", Op::kClose, 0, EDQUOT, 61, "uo-06801.jra", {"zo-06801.jra"}, ""},
      // Further into the day: the files before it are committed, none after.
      {"disk_full_in_race_12", Op::kWrite, 0, ENOSPC, 61, "uo-06812.jra",
       {"zo-06801.jra", "uo-06801.jra", "zo-06802.jra", "uo-06802.jra", "zo-06803.jra",
        "uo-06803.jra", "zo-06804.jra", "uo-06804.jra", "zo-06805.jra", "uo-06805.jra",
        "zo-06806.jra", "uo-06806.jra", "zo-06807.jra", "uo-06807.jra", "zo-06808.jra",
        "uo-06808.jra", "zo-06809.jra", "uo-06809.jra", "zo-06810.jra", "uo-06810.jra",
        "zo-06811.jra", "uo-06811.jra", "zo-06812.jra"},
       ""},
      // The completed files are synced together at the end: a failing sync
      // names the first of them, and none is given its name.
      {"sync_fails", Op::kSyncAll, 1, EIO, 57, "zo-06801.jra", {}, "Input/output error"},
      // Then renamed in order: those before the refused one keep their names.
      {"rename_refused", Op::kRename, 3, EACCES, 70, "zo-06802.jra",
       {"zo-06801.jra", "uo-06801.jra"}, ""},
  };
  // clang-format on
}

INSTANTIATE_TEST_SUITE_P(Cases, TargetFaultTest, testing::ValuesIn(FaultCases()),
                         [](const testing::TestParamInfo<FaultCase>& info) {
                           return std::string(info.param.label);
                         });

// The real limit on the real file system: in a child process the kernel
// refuses to grow a file past 1000 bytes, so the 711-byte "zo-" file is
// written and the 1062-byte "uo-" file is not, and its temporary file goes.
TEST(TargetFaultTest, FileSizeLimitOfTheSystem) {
  ScratchFolder folder;
  folder.WriteFile("nif1224.jra", ReadWholeFile(SampleDayPath()));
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
    FixedClock clock("2024-12-24");
    console.answers = {"1224"};
    PosixFileSystem files;
    try {
      RunDriver(console, files, clock);
    } catch (const ScriptEnded&) {
    }
    // Rows 10 and 19 of the error screen.
    std::string rows = console.screen.RowText(10) + console.screen.RowText(19);
    ssize_t written = ::write(report[1], rows.data(), rows.size());
    ::_exit(written == static_cast<ssize_t>(rows.size()) ? 0 : 1);
  }
  ::close(report[1]);
  std::string rows;
  char buffer[256];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
    rows.append(buffer, static_cast<size_t>(n));
  ::close(report[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(rows.size(), 160u);

  EXPECT_EQ(rows.substr(0, 80), RowWith(28, ErrorNumberText(61)));
  EXPECT_EQ(rows.substr(80, 79),
            RowWith(1, "uo-06801.jra: " + std::string(kDiskFullMeaning)).substr(0, 79));
  EXPECT_EQ(folder.ReadFile("zo-06801.jra"), ReadWholeFile(GoldenDayFolder() / "zo-06801.jra"));
  EXPECT_EQ(folder.ReadFile("uo-06801.jra"), kOlder);
  EXPECT_EQ(folder.Names(),
            (std::vector<std::string>{"nif1224.jra", "uo-06801.jra", "zo-06801.jra"}));
}

// A block that the end of the source cuts off is error 62 and gets no file;
// one that has all the lines its runners need is converted.
struct CutCase {
  const char* label;
  int runners;
  int bracket_lines;      // of the bracket and win/place block
  int quinella_rows;      // -1: the bracket block is not followed by a quinella block
  std::string unwritten;  // the file the cut block does not get; none when converted
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.label; }

class SourceEndFaultTest : public testing::TestWithParam<CutCase> {};

TEST_P(SourceEndFaultTest, CutBlockGetsNoFile) {
  const CutCase& c = GetParam();
  // Race 10 complete, then race 11 up to the source's end.
  const std::vector<std::string> day =
      Concat({RaceLines(NakayamaRace("10")),
              RaceLines(NakayamaRace("11"), {.runners = c.runners,
                                             .quinella = c.quinella_rows >= 0,
                                             .bracket_lines = c.bracket_lines,
                                             .quinella_rows = c.quinella_rows,
                                             .end_line = false})});

  MemoryFileSystem files;
  files.files["nif1224.jra"] = CrLf(day);
  files.files["zo-06811.jra"] = kOlder;
  files.files["uo-06811.jra"] = kOlder;
  FolderWatchingConsole console(files);
  FixedClock clock("2024-12-24");
  console.answers = {"1224"};

  if (c.unwritten.empty()) {
    EXPECT_EQ(RunDriver(console, files, clock), 0);
    EXPECT_EQ(console.programs_started, std::vector<std::string>{"mkb"});
    EXPECT_EQ(files.files["zo-06811.jra"].size(), 711u);
    if (c.quinella_rows >= 0) {
      EXPECT_EQ(files.files["uo-06811.jra"].size(), 1062u);
    } else {
      EXPECT_EQ(files.files["uo-06811.jra"], kOlder);
    }
  } else {
    EXPECT_THROW(RunDriver(console, files, clock), ScriptEnded);
    EXPECT_EQ(console.programs_started, std::vector<std::string>{});
    EXPECT_EQ(console.screen.RowText(10), RowWith(28, ErrorNumberText(62)));
    EXPECT_EQ(console.screen.TextAt(19, 1, 79),
              RowWith(1, DetailText("nif1224.jra", static_cast<int>(day.size()), kCutOffMeaning,
                                    c.unwritten))
                  .substr(0, 79));
    EXPECT_EQ(console.open_at_error, std::vector<size_t>{0});
    EXPECT_EQ(files.files[c.unwritten], kOlder);
    // A cut quinella block leaves the race's new "zo-" file beside the older
    // "uo-" file.
    if (c.unwritten == "uo-06811.jra") {
      EXPECT_EQ(files.files["zo-06811.jra"].size(), 711u);
    } else {
      EXPECT_EQ(files.files["uo-06811.jra"], kOlder);
    }
  }
  // The files of the race before stay.
  EXPECT_EQ(files.files["zo-06810.jra"].size(), 711u);
  EXPECT_EQ(files.files["uo-06810.jra"].size(), 1062u);
  EXPECT_EQ(Names(files), (std::vector<std::string>{"nif1224.jra", "uo-06810.jra", "uo-06811.jra",
                                                    "zo-06810.jra", "zo-06811.jra"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SourceEndFaultTest,
    testing::Values(CutCase{"marker_as_last_line", 8, 0, -1, "zo-06811.jra"},
                    CutCase{"bracket_block_of_9_lines", 8, 9, -1, "zo-06811.jra"},
                    CutCase{"bracket_block_of_10_lines", 8, 10, -1, ""},
                    CutCase{"opener_as_last_line", 9, 10, 0, "uo-06811.jra"},
                    CutCase{"runners_8_rows_6", 8, 10, 6, "uo-06811.jra"},
                    CutCase{"runners_8_rows_7", 8, 10, 7, ""},
                    CutCase{"runners_16_rows_18", 16, 10, 18, "uo-06811.jra"},
                    CutCase{"runners_16_rows_19", 16, 10, 19, ""},
                    CutCase{"runners_17_rows_19", 17, 10, 19, "uo-06811.jra"},
                    CutCase{"runners_17_rows_20", 17, 10, 20, ""},
                    CutCase{"runners_18_rows_23", 18, 10, 23, "uo-06811.jra"},
                    CutCase{"runners_18_rows_24", 18, 10, 24, ""}),
    [](const testing::TestParamInfo<CutCase>& info) { return std::string(info.param.label); });

TEST(TargetNameFaultTest, ControlByteInTheNameAfterTheScreenSteps) {
  RaceHeaderFields race = NakayamaRace("11");
  race.day = "\x01";
  MemoryFileSystem files;
  files.files["nif1224.jra"] = CrLf(RaceLines(race, {.quinella = false}));
  FolderWatchingConsole console(files);
  FixedClock clock("2024-12-24");
  console.answers = {"1224"};
  EXPECT_THROW(RunDriver(console, files, clock), ScriptEnded);
  EXPECT_EQ(console.screen.RowText(10), RowWith(28, ErrorNumberText(64)));
  // The screen as the error found it: the name and the swapped title colours.
  ASSERT_EQ(console.screens_at_error.size(), 1u);
  const ScreenModel& before = console.screens_at_error[0];
  EXPECT_EQ(before.TextAt(12, 34, 12),
            "zo-06\x01"
            "11.jra");
  EXPECT_EQ(before.At(14, 34).color, kWhite);
  EXPECT_EQ(before.At(14, 43).color, kMagenta);
  EXPECT_EQ(console.screen.RowText(12), std::string(80, ' '));
  EXPECT_EQ(console.open_at_error, std::vector<size_t>{0});
  EXPECT_EQ(Names(files), std::vector<std::string>{"nif1224.jra"});
}

}  // namespace
}  // namespace torvik2pat
