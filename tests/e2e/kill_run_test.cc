// `torvik2pat convert` stopped from outside in the middle of a big day.
// Killed outright at any moment, it leaves every target name with a whole
// file, the older one or the new one, and the next run clears away the
// temporary files it left (only those of processes that are gone). Stopped
// by Ctrl-C and its kind, it removes its temporary files itself, commits
// nothing more, and ends with 128 + the signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "convert/convert.h"
#include "convert/events.h"
#include "files/target_folder.h"
#include "odds/source_reader.h"
#include "support/big_day.h"
#include "support/golden_day.h"
#include "support/memory_file_system.h"
#include "support/quick_folder.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

// A guard against a hang; a passing test never waits that long.
constexpr auto kGiveUp = std::chrono::seconds(20);

class OrderOfFiles : public ConversionEvents {
 public:
  void TargetCompleted(TargetKind, const std::string& name) override { names.push_back(name); }
  std::vector<std::string> names;
};

struct BigDayFiles {
  std::string source;
  // What a whole run writes under each name, and the order it completes
  // the files in (the order of the renames).
  std::map<std::string, std::string> files;
  std::vector<std::string> order;
};

const BigDayFiles& Big() {
  static const BigDayFiles* const big = [] {
    auto* b = new BigDayFiles;
    b->source = BigDay(SampleDayPath());
    MemoryFileSystem memory;
    TargetFolder targets(memory);
    FixedClock clock("2024-12-24");
    OrderOfFiles order;
    SourceReader source = SourceReader::FromBytes(b->source, "big.jra");
    ConvertSource(source, targets, clock, order);
    b->files = memory.files;
    b->order = order.names;
    return b;
  }();
  return *big;
}

std::string OlderFile(const std::string& name, size_t size) {
  std::string bytes = "older " + name + " ";
  bytes.resize(size, 'o');
  return bytes;
}

// The names beginning with ".", sorted.
std::vector<std::string> HiddenNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".")) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

size_t CountTemporaries(const fs::path& folder) {
  size_t n = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().filename().string().starts_with(".")) ++n;
  }
  return n;
}

// A `torvik2pat convert` running in the background.
class ConvertProcess {
 public:
  // With the signals `ignored` ignored from its start, as nohup does. With
  // `out_fd`, its race lines go there (otherwise it prints none); with
  // `in_fd`, its standard input comes from there (otherwise from nothing).
  ConvertProcess(const fs::path& folder, const fs::path& source, const fs::path& err_file,
                 const std::vector<int>& ignored = {}, int out_fd = -1, int in_fd = -1) {
    std::vector<std::string> arguments = {TORVIK2PAT_BINARY, "convert", "--date",
                                          "2024-12-24",      "-o",      folder.string(),
                                          source.string()};
    if (out_fd < 0) arguments.insert(arguments.begin() + 2, "-q");
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    char lang[] = "LANG=C.UTF-8";
    char lc_all[] = "LC_ALL=C.UTF-8";
    char* environment[] = {lang, lc_all, nullptr};
    pid_ = ::fork();
    if (pid_ == 0) {
      const int null_fd = ::open("/dev/null", O_RDWR);
      const int err_fd = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(in_fd >= 0 ? in_fd : null_fd, 0);
      ::dup2(out_fd >= 0 ? out_fd : null_fd, 1);
      ::dup2(err_fd, 2);
      // Every signal at its default, whatever the test runner ignores.
      for (int s = 1; s < NSIG; ++s) ::signal(s, SIG_DFL);
      for (int s : ignored) ::signal(s, SIG_IGN);
      ::execve(TORVIK2PAT_BINARY, argv.data(), environment);
      ::_exit(127);
    }
  }
  ~ConvertProcess() {
    if (running()) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }
  ConvertProcess(const ConvertProcess&) = delete;
  ConvertProcess& operator=(const ConvertProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool started() const { return pid_ > 0; }
  bool running() const { return pid_ > 0 && !status_; }

  // True once the process has ended (it is then reaped).
  bool Ended() {
    if (!running()) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
    status_ = status;
    return true;
  }
  // The exit status, or 128 + the signal that ended it.
  int Wait() {
    if (running()) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
      status_ = status;
    }
    return WIFEXITED(*status_) ? WEXITSTATUS(*status_) : 128 + WTERMSIG(*status_);
  }
  // Sends a signal unless the process has ended.
  void Signal(int signal_number) {
    if (running()) ::kill(pid_, signal_number);
  }
  // Stops it; false when it had ended.
  bool Stop() {
    if (!running()) return false;
    ::kill(pid_, SIGSTOP);
    int status = 0;
    if (::waitpid(pid_, &status, WUNTRACED) != pid_) return false;
    if (WIFSTOPPED(status)) return true;
    status_ = status;
    return false;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// The source as the run reads it from its standard input: what the run
// has read of it is all there is until Close, so the run cannot get to its
// commit before then, however long the test takes to look.
class SourceFeed {
 public:
  explicit SourceFeed(const std::string& bytes) : bytes_(bytes) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0) {
      ours_ = ends[0];
      theirs_ = ends[1];
    }
  }
  ~SourceFeed() {
    Close();
    CloseTheirs();
  }
  SourceFeed(const SourceFeed&) = delete;
  SourceFeed& operator=(const SourceFeed&) = delete;

  bool ready() const { return ours_ >= 0; }
  // The end that the run reads, dropped here once the run has it.
  int theirs() const { return theirs_; }
  void CloseTheirs() {
    if (theirs_ >= 0) ::close(theirs_);
    theirs_ = -1;
  }
  // Sends what the run takes now of the rest, without waiting.
  void Feed() {
    while (ours_ >= 0 && sent_ < bytes_.size()) {
      const ssize_t n =
          ::send(ours_, bytes_.data() + sent_, bytes_.size() - sent_, MSG_DONTWAIT | MSG_NOSIGNAL);
      if (n <= 0) return;
      sent_ += static_cast<size_t>(n);
    }
  }
  bool all_sent() const { return sent_ == bytes_.size(); }
  // The end of the source.
  void Close() {
    if (ours_ >= 0) ::close(ours_);
    ours_ = -1;
  }

 private:
  const std::string& bytes_;
  size_t sent_ = 0;
  int ours_ = -1;
  int theirs_ = -1;
};

// Waits until `condition` holds or the process has ended.
template <typename Condition>
void WaitUntil(ConvertProcess& process, Condition condition) {
  const auto give_up = SteadyClock::now() + kGiveUp;
  while (!condition() && !process.Ended() && SteadyClock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

class KillRunTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root_.path().empty());
    ASSERT_EQ(Big().files.size(), 1728u);
    ASSERT_EQ(Big().order.size(), 1728u);
    // Copy "8" of the big day is the sample day itself.
    golden_ = GoldenDayFiles();
    for (const auto& [name, bytes] : golden_) ASSERT_EQ(Big().files.at(name), bytes) << name;
    ASSERT_EQ(golden_.size(), 72u);
    source_ = root_.path() / "big.jra";
    std::ofstream(source_, std::ios::binary) << Big().source;
  }

  // A new folder with an older file under every name of the big day.
  fs::path NewFolder() {
    const fs::path path = root_.path() / ("out-" + std::to_string(folders_++));
    fs::create_directory(path);
    for (const auto& [name, bytes] : Big().files) {
      std::ofstream(path / name, std::ios::binary) << OlderFile(name, bytes.size());
    }
    return path;
  }

  bool HoldsOlderFile(const fs::path& folder, const std::string& name) {
    return ReadWholeFile(folder / name) == OlderFile(name, Big().files.at(name).size());
  }

  // What is wrong with the target names of the folder; empty when nothing
  // is. Each holds its older file, or its file in `new_files`; with
  // `only_older`, its older file.
  std::string TargetProblem(const fs::path& folder,
                            const std::map<std::string, std::string>& new_files, bool only_older) {
    for (const auto& [name, bytes] : Big().files) {
      const std::string held = ReadWholeFile(folder / name);
      if (held == OlderFile(name, bytes.size())) continue;
      if (only_older) return name + " no longer holds its older file";
      if (held != new_files.at(name)) {
        return name + " holds " + std::to_string(held.size()) +
               " bytes, neither its older nor its new file";
      }
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (!name.starts_with(".") && !new_files.contains(name)) return "left " + name;
    }
    return "";
  }

  // Hidden files that no run may take away: a temporary file of a process
  // still running (this one), and a file of the user's.
  const std::string alive_ = ".zo-06001.jra.part" + std::to_string(::getpid()) + "-0";
  const std::string users_ = ".keep";

  void PlantHiddenFiles(const fs::path& folder) {
    std::ofstream(folder / alive_) << "still being written";
    std::ofstream(folder / users_) << "the user's";
  }
  void ExpectPlantedHiddenFilesOnly(const fs::path& folder) {
    EXPECT_EQ(HiddenNames(folder), (std::vector<std::string>{users_, alive_}));
    EXPECT_EQ(ReadWholeFile(folder / alive_), "still being written");
    EXPECT_EQ(ReadWholeFile(folder / users_), "the user's");
  }

  QuickFolder root_{"torvik2pat-kill"};
  fs::path source_;
  std::map<std::string, std::string> golden_;
  int folders_ = 0;
};

// When the kill comes: so long after the start, or once the folder shows a
// state of the run.
struct Moment {
  const char* name;
  int after_ms = 0;         // with none of the below
  size_t temporaries = 0;   // once so many temporary files exist
  bool committing = false;  // once the first file has its name
};

const Moment kMoments[] = {
    {"AtOnce"},
    {"After5ms", 5},
    {"After20ms", 20},
    {"After50ms", 50},
    {"After100ms", 100},
    {"AtTheFirstTemporaryFile", 0, 1},
    {"HalfWayThroughTheFiles", 0, 864},
    {"DuringTheCommit", 0, 0, true},
};

class KilledRunTest : public KillRunTest, public testing::WithParamInterface<Moment> {};

TEST_P(KilledRunTest, LeavesWholeFilesAndTheNextRunClearsUp) {
  const Moment& moment = GetParam();
  const fs::path folder = NewFolder();
  pid_t killed_pid = 0;
  {
    ConvertProcess run(folder, source_, root_.path() / "killed.err");
    ASSERT_TRUE(run.started());
    killed_pid = run.pid();
    const std::string& first = Big().order.front();
    if (moment.after_ms > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(moment.after_ms));
    } else if (moment.temporaries > 0) {
      WaitUntil(run, [&] { return CountTemporaries(folder) >= moment.temporaries; });
    } else if (moment.committing) {
      WaitUntil(run, [&] { return !HoldsOlderFile(folder, first); });
    }
    run.Signal(SIGKILL);
    const int status = run.Wait();
    EXPECT_TRUE(status == 128 + SIGKILL || status == 0) << status;
  }
  EXPECT_EQ(TargetProblem(folder, Big().files, false), "");

  // The next run in the folder removes what the killed one left; a
  // temporary file of a process still running (this one) stays, and so does
  // a hidden file that is no temporary file.
  const std::string dead = ".zo-06001.jra.part" + std::to_string(killed_pid) + "-999999";
  std::ofstream(folder / dead) << "left by a killed run";
  PlantHiddenFiles(folder);
  {
    ConvertProcess next(folder, SampleDayPath(), root_.path() / "next.err");
    ASSERT_EQ(next.Wait(), 0) << ReadWholeFile(root_.path() / "next.err");
  }
  ExpectPlantedHiddenFilesOnly(folder);
  for (const auto& [name, bytes] : golden_) EXPECT_EQ(ReadWholeFile(folder / name), bytes) << name;
  EXPECT_EQ(TargetProblem(folder, Big().files, false), "");
}

INSTANTIATE_TEST_SUITE_P(Moments, KilledRunTest, testing::ValuesIn(kMoments),
                         [](const testing::TestParamInfo<Moment>& info) {
                           return std::string(info.param.name);
                         });

// A signal, and how many temporary files the run has made when it comes.
struct StopSignal {
  int number;
  const char* name;
  size_t temporaries;
};

class StopSignalTest : public KillRunTest, public testing::WithParamInterface<StopSignal> {};

TEST_P(StopSignalTest, RemovesItsTemporaryFilesAndCommitsNothing) {
  const int signal_number = GetParam().number;
  const fs::path folder = NewFolder();
  PlantHiddenFiles(folder);
  SourceFeed feed(Big().source);
  ASSERT_TRUE(feed.ready());
  ConvertProcess run(folder, "-", root_.path() / "stopped.err", {}, -1, feed.theirs());
  feed.CloseTheirs();
  ASSERT_TRUE(run.started());
  WaitUntil(run, [&] {
    feed.Feed();
    return CountTemporaries(folder) >= GetParam().temporaries + 2;
  });
  // The source has not ended: the run has committed nothing, and may not
  // once stopped. The signal waits while the run is held still, as after
  // Ctrl-Z, and comes as it goes on.
  ASSERT_TRUE(run.Stop()) << ReadWholeFile(root_.path() / "stopped.err");
  run.Signal(signal_number);
  run.Signal(SIGCONT);
  EXPECT_EQ(run.Wait(), 128 + signal_number);
  ExpectPlantedHiddenFilesOnly(folder);
  EXPECT_EQ(TargetProblem(folder, Big().files, true), "");
}

// Under nohup a hang-up does not stop the conversion.
TEST_F(KillRunTest, HangUpIgnoredFromTheStartStaysIgnored) {
  const fs::path folder = NewFolder();
  SourceFeed feed(Big().source);
  ASSERT_TRUE(feed.ready());
  ConvertProcess run(folder, "-", root_.path() / "nohup.err", {SIGHUP}, -1, feed.theirs());
  feed.CloseTheirs();
  ASSERT_TRUE(run.started());
  WaitUntil(run, [&] {
    feed.Feed();
    return CountTemporaries(folder) >= 2;
  });
  ASSERT_TRUE(run.Stop()) << ReadWholeFile(root_.path() / "nohup.err");
  run.Signal(SIGHUP);
  run.Signal(SIGCONT);
  // The rest of the source, and its end.
  WaitUntil(run, [&] {
    feed.Feed();
    return feed.all_sent();
  });
  feed.Close();
  EXPECT_EQ(run.Wait(), 0) << ReadWholeFile(root_.path() / "nohup.err");
  EXPECT_EQ(TargetProblem(folder, Big().files, false), "");
  EXPECT_TRUE(HiddenNames(folder).empty());
}

// `convert ... | head -1`: the reader of the race lines goes away after the
// first one, and the next line ends the run as a stop signal does.
TEST_F(KillRunTest, ReaderOfTheRaceLinesGoneRemovesTheTemporaryFiles) {
  const fs::path folder = NewFolder();
  PlantHiddenFiles(folder);
  int lines[2];
  ASSERT_EQ(::pipe2(lines, O_CLOEXEC), 0);
  // A pipe that holds a few lines only: the run waits on it long before the
  // end of the day.
  ASSERT_GT(::fcntl(lines[1], F_SETPIPE_SZ, 4096), 0);
  ConvertProcess run(folder, source_, root_.path() / "head.err", {}, lines[1]);
  ::close(lines[1]);
  ASSERT_TRUE(run.started());
  std::string first;
  char byte = 0;
  while (::read(lines[0], &byte, 1) == 1 && byte != '\n') first += byte;
  ::close(lines[0]);
  EXPECT_EQ(first, "中山1R ２歳未勝利 (meeting 5, day 0): zo-06001.jra uo-06001.jra");
  EXPECT_EQ(run.Wait(), 128 + SIGPIPE);
  ExpectPlantedHiddenFilesOnly(folder);
  // The race lines go out beside the scan, long before the commit.
  EXPECT_EQ(TargetProblem(folder, Big().files, true), "");
}

INSTANTIATE_TEST_SUITE_P(
    Signals, StopSignalTest,
    testing::Values(StopSignal{SIGINT, "Int", 20}, StopSignal{SIGTERM, "Term", 1000},
                    StopSignal{SIGHUP, "Hup", 20}, StopSignal{SIGQUIT, "Quit", 1000},
                    StopSignal{SIGPIPE, "Pipe", 20}, StopSignal{SIGUSR1, "Usr1", 20},
                    StopSignal{SIGALRM, "Alrm", 1000}, StopSignal{SIGRTMIN + 2, "RealTime", 20}),
    [](const testing::TestParamInfo<StopSignal>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvik2pat
