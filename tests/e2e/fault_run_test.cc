// The real program with one libc call failing under it (the fault shim,
// loaded with LD_PRELOAD): a full disk at each call of each file operation,
// a failing device and a denied permission at its first, a middle and its
// last call. It says the error's number and the target file, leaves no
// temporary file, and every target name holds its older file or its new one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/clock.h"
#include "convert/convert.h"
#include "convert/events.h"
#include "e2e/pty_terminal.h"
#include "files/target_folder.h"
#include "odds/source_reader.h"
#include "support/error_screen_run.h"
#include "support/golden_day.h"
#include "support/memory_file_system.h"
#include "support/quick_folder.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

namespace fs = std::filesystem;

constexpr const char* kShim = TORVIK2PAT_FAULT_INJECT;

// The operations of the shim, as TORVIK2PAT_FAULT_OP names them.
const char* const kOps[] = {"openat_creat", "write", "close", "syncfs", "fsync", "renameat"};

struct Fault {
  int err;
  int number;
  // Every call of each operation fails in turn, not only its first, middle
  // and last (a full disk is the failure met most).
  bool every_call;
};
const Fault kFaults[] = {{ENOSPC, 61, true}, {EIO, 57, false}, {EACCES, 70, false}};

// Runs started together: a run mostly waits, for its start and its syncs.
constexpr size_t kRunsAtOnce = 8;

std::string OlderFile(const std::string& name, size_t size) {
  std::string bytes = "older " + name + " ";
  bytes.resize(size, 'o');
  return bytes;
}

std::map<std::string, std::string> Entries(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::directory_iterator(folder)) {
    entries[entry.path().filename().string()] = ReadWholeFile(entry.path());
  }
  return entries;
}

// One run of `torvik2pat convert -q --date 2024-12-24 -o FOLDER SAMPLE`.
struct FaultRun {
  std::string op;  // empty: no failure
  long at = 0;
  Fault fault{};
  fs::path folder;
  fs::path counts;
  pid_t pid = -1;
  int err_fd = -1;
  int status = -1;
  std::string err;
};

void Start(FaultRun& run) {
  int err_pipe[2];
  ASSERT_EQ(::pipe2(err_pipe, O_CLOEXEC), 0);
  std::vector<std::string> environment = {
      "LANG=C.UTF-8",
      "LC_ALL=C.UTF-8",
      std::string("LD_PRELOAD=") + kShim,
      // The shim comes before a sanitizer's runtime in a sanitized build.
      "ASAN_OPTIONS=verify_asan_link_order=0",
      "TORVIK2PAT_FAULT_COUNTS=" + run.counts.string(),
  };
  if (!run.op.empty()) {
    environment.push_back("TORVIK2PAT_FAULT_OP=" + run.op);
    environment.push_back("TORVIK2PAT_FAULT_AT=" + std::to_string(run.at));
    environment.push_back("TORVIK2PAT_FAULT_ERRNO=" + std::to_string(run.fault.err));
  }
  const std::vector<std::string> arguments = {
      TORVIK2PAT_BINARY,       "convert", "-q", "--date", "2024-12-24", "-o", run.folder.string(),
      SampleDayPath().string()};
  std::vector<char*> argv, envp;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  run.pid = ::fork();
  ASSERT_GE(run.pid, 0);
  if (run.pid == 0) {
    const int null_fd = ::open("/dev/null", O_RDWR);
    ::dup2(null_fd, 0);
    ::dup2(null_fd, 1);
    ::dup2(err_pipe[1], 2);
    ::execve(TORVIK2PAT_BINARY, argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(err_pipe[1]);
  run.err_fd = err_pipe[0];
}

void Finish(FaultRun& run) {
  char buffer[4096];
  for (ssize_t n; (n = ::read(run.err_fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    run.err.append(buffer, static_cast<size_t>(n));
  }
  ::close(run.err_fd);
  int status = 0;
  ::waitpid(run.pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The shim's counts: "write" → calls, "failed" → calls made to fail.
std::map<std::string, long> Counts(const fs::path& path) {
  std::map<std::string, long> counts;
  std::istringstream in(ReadWholeFile(path));
  std::string name;
  long n = 0;
  while (in >> name >> n) counts[name] = n;
  return counts;
}

class OrderOfFiles : public ConversionEvents {
 public:
  void TargetCompleted(TargetKind, const std::string& name) override { names.push_back(name); }
  std::vector<std::string> names;
};

class FaultRunTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.path().empty());
    golden_ = GoldenDayFiles();
    ASSERT_EQ(golden_.size(), 72u);
    // The order in which the conversion completes the files.
    MemoryFileSystem memory;
    TargetFolder targets(memory);
    FixedClock clock("2024-12-24");
    OrderOfFiles order;
    SourceReader source = SourceReader::FromBytes(ReadWholeFile(SampleDayPath()));
    ConvertSource(source, targets, clock, order);
    order_ = order.names;
    ASSERT_EQ(order_.size(), 72u);
  }

  // A new empty folder for the targets of one run, with an older file under
  // every target name when `with_older`.
  fs::path NewFolder(bool with_older) {
    const fs::path path = scratch_.path() / ("out-" + std::to_string(folders_++));
    fs::create_directory(path);
    if (with_older) {
      for (const auto& [name, bytes] : golden_) {
        std::ofstream(path / name, std::ios::binary) << OlderFile(name, bytes.size());
      }
    }
    return path;
  }

  // What is wrong with the folder of a failed run; empty when nothing is.
  // What is wrong after a failed run; empty when nothing is. The names
  // that got their new files come first in the order of writing (the files
  // completed before the failure are committed), and the error names the
  // first name that did not (the last one when every file had its name).
  std::string Problem(const FaultRun& run) {
    const std::string error = "error " + std::to_string(run.fault.number) + ":";
    if (run.status != 1) return "status " + std::to_string(run.status);
    if (run.err.find(error) == std::string::npos) return "no \"" + error + "\" in: " + run.err;
    if (Counts(run.counts)["failed"] != 1) return "the shim made no call fail";
    const std::map<std::string, std::string> entries = Entries(run.folder);
    for (const auto& [name, bytes] : entries) {
      if (!golden_.contains(name)) return "left " + name;
    }
    size_t new_files = 0;
    for (size_t i = 0; i < order_.size(); ++i) {
      const std::string& name = order_[i];
      auto it = entries.find(name);
      if (it == entries.end()) return name + " lost its older file";
      if (it->second == golden_.at(name)) {
        if (new_files < i) return name + " is new after an older one";
        ++new_files;
      } else if (it->second != OlderFile(name, golden_.at(name).size())) {
        return name + " holds neither its older nor its new file";
      }
    }
    const std::string named =
        run.folder.string() + "/" + order_[std::min(new_files, order_.size() - 1)] + ":";
    if (run.err.find(named) == std::string::npos) return "\"" + named + "\" not in: " + run.err;
    return "";
  }

  QuickFolder scratch_{"torvik2pat-fault"};
  std::map<std::string, std::string> golden_;
  std::vector<std::string> order_;
  int folders_ = 0;
};

TEST_F(FaultRunTest, EachCallOfEachOperationFailing) {
  // A run without a failure writes the golden files and counts the calls.
  FaultRun clean;
  clean.folder = NewFolder(/*with_older=*/true);
  clean.counts = scratch_.path() / "counts-clean";
  Start(clean);
  Finish(clean);
  ASSERT_EQ(clean.status, 0) << clean.err;
  ASSERT_EQ(Entries(clean.folder), golden_);
  std::map<std::string, long> calls = Counts(clean.counts);

  std::vector<FaultRun> runs;
  for (const char* op : kOps) {
    const long n = calls[op];
    ASSERT_GT(n, 0) << op;
    for (const Fault& fault : kFaults) {
      std::set<long> calls_failing = {1, (n + 1) / 2, n};
      for (long at = 1; fault.every_call && at <= n; ++at) calls_failing.insert(at);
      for (long at : calls_failing) {
        FaultRun run;
        run.op = op;
        run.at = at;
        run.fault = fault;
        run.folder = NewFolder(/*with_older=*/true);
        run.counts = scratch_.path() / ("counts-" + std::to_string(runs.size()));
        runs.push_back(run);
      }
    }
  }
  EXPECT_GE(runs.size(), 290u + 2 * 14u);

  for (size_t from = 0; from < runs.size(); from += kRunsAtOnce) {
    const size_t to = std::min(runs.size(), from + kRunsAtOnce);
    for (size_t i = from; i < to; ++i) Start(runs[i]);
    for (size_t i = from; i < to; ++i) Finish(runs[i]);
  }
  for (const FaultRun& run : runs) {
    EXPECT_EQ(Problem(run), "") << run.op << " call " << run.at << " of " << calls[run.op]
                                << " failing with errno " << run.fault.err;
  }
}

// The terminal run over the same shim: the first rename fails; the error
// screen says 61, and the folder keeps the older files it had.
TEST(FaultTerminalRunTest, FailingRenameShowsDiskFull) {
  ScratchFolder folder;
  folder.WriteFile("nif1224.jra", ReadWholeFile(SampleDayPath()));
  folder.WriteFile("mkb", "#!/bin/sh\necho \"MKB END\"\n");
  fs::permissions(folder.path() / "mkb", fs::perms(0755));
  const std::map<std::string, std::string> golden = GoldenDayFiles();
  for (const auto& [name, bytes] : golden) folder.WriteFile(name, OlderFile(name, bytes.size()));

  PtyOptions options;
  options.environment = {std::string("LD_PRELOAD=") + kShim,
                         "ASAN_OPTIONS=verify_asan_link_order=0", "TORVIK2PAT_FAULT_OP=renameat",
                         "TORVIK2PAT_FAULT_AT=1", "TORVIK2PAT_FAULT_ERRNO=28"};
  PtyTerminal t(folder.path(), options);
  EXPECT_EQ(AnswerUntilErrorAndEnd(t, "1224", 61), 0);

  for (const std::string& name : folder.Names()) {
    EXPECT_FALSE(name.starts_with(".")) << name;
  }
  for (const auto& [name, bytes] : golden) {
    EXPECT_EQ(folder.ReadFile(name), OlderFile(name, bytes.size())) << name;
  }
}

}  // namespace
}  // namespace torvik2pat
