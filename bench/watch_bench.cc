// The latency of `torvik2pat watch`: from the rename of a fresh 24-race
// version into place to the line the program prints once that version's
// files are committed (the line comes after the commit, so this is a bound
// from above). The program runs as a user runs it, following a source inside
// its target folder on a RAM file system (/dev/shm, else $TMPDIR). Each
// version has other odds times in every race header, so that every target
// file changes.
//
//   build/torvik2pat_bench --benchmark_filter=WatchLatency
//
// reports the median of single versions (goal: at most 50 ms).
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace torvik2pat {
namespace {

namespace fs = std::filesystem;

constexpr int kRaces = 24;

// The first kRaces races of the sample day, with the odds time of every
// race header set to `minute` minutes past 10.
std::string Version(int minute) {
  std::ifstream in(fs::path(TORVIK2PAT_SOURCE_DIR) / "examples" / "nif1224.jra", std::ios::binary);
  std::ostringstream whole;
  whole << in.rdbuf();
  const std::string day = whole.str();
  char clock[8];
  std::snprintf(clock, sizeof clock, "10:%02d", minute % 60);
  std::string out;
  int races = 0;
  for (size_t at = 0; at < day.size();) {
    size_t end = day.find("\r\n", at);
    end = end == std::string::npos ? day.size() : end + 2;
    std::string line = day.substr(at, end - at);
    at = end;
    // A race header line: "Ｒ" at bytes 18-19, the odds time at 70-78.
    if (line.size() > 78 && line.compare(17, 2, "\x82\x71") == 0) {
      if (++races > kRaces) break;
      line.replace(69, 5, clock);
    }
    out += line;
  }
  return out;
}

fs::path RamFolder() {
  const char* tmp = std::getenv("TMPDIR");
  const fs::path base =
      fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::path(tmp != nullptr ? tmp : "/tmp");
  std::string pattern = (base / "torvik2pat-watch-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// `torvik2pat watch` following FOLDER/nif1224.jra into FOLDER.
class RunningWatch {
 public:
  explicit RunningWatch(const fs::path& folder) : folder_(folder) {
    int out[2];
    if (::pipe(out) != 0) return;
    const std::string binary = TORVIK2PAT_BINARY;
    const std::string source = (folder / "nif1224.jra").string();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      ::execl(binary.c_str(), binary.c_str(), "watch", "--date", "2024-12-24", "--moves", "0", "-o",
              folder.c_str(), source.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    out_ = out[0];
  }
  ~RunningWatch() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
  }

  // Puts `bytes` into place as a downloader does and waits for the line of
  // the version (at most 10 s); the seconds from the rename to the line, or
  // a negative number when no line came.
  double Land(const std::string& bytes) {
    const fs::path temporary = folder_ / ".nif1224.jra.download";
    {
      std::ofstream file(temporary, std::ios::binary);
      file << bytes;
    }
    const auto start = std::chrono::steady_clock::now();
    fs::rename(temporary, folder_ / "nif1224.jra");
    if (!ReadLine()) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

 private:
  bool ReadLine() {
    for (;;) {
      pollfd ready{out_, POLLIN, 0};
      if (::poll(&ready, 1, 10000) <= 0) return false;
      char c;
      if (::read(out_, &c, 1) != 1) return false;
      if (c == '\n') return true;
    }
  }

  fs::path folder_;
  pid_t pid_ = -1;
  int out_ = -1;
};

void BM_WatchLatency(benchmark::State& state) {
  const fs::path folder = RamFolder();
  if (folder.empty()) {
    state.SkipWithError("no folder for the run");
    return;
  }
  std::vector<std::string> versions;
  for (int minute = 0; minute < 2; ++minute) versions.push_back(Version(minute));
  {
    RunningWatch watch(folder);
    if (watch.Land(versions[1]) < 0) state.SkipWithError("watch printed no line");
    size_t next = 0;
    for (auto _ : state) {
      const double seconds = watch.Land(versions[next]);
      next = 1 - next;
      if (seconds < 0) {
        state.SkipWithError("watch printed no line");
        break;
      }
      state.SetIterationTime(seconds);
    }
  }
  fs::remove_all(folder);
}
// Single versions, repeated: the median of the repetitions is the median
// latency.
BENCHMARK(BM_WatchLatency)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(40)
    ->ReportAggregatesOnly(true);

// The peak memory of `torvik2pat watch` converting a version of 256 MiB (the
// sample day over and over) that is there at its start: a version is held in
// memory only up to 1 MiB, the rest waits in a spool file, so the peak stays
// near `convert`'s (goal: at most 32 MiB).
//
//   build/torvik2pat_bench --benchmark_filter=WatchLargeVersion
void BM_WatchLargeVersionPeak(benchmark::State& state) {
  const fs::path folder = RamFolder();
  if (folder.empty()) {
    state.SkipWithError("no folder for the run");
    return;
  }
  const std::string day = Version(0);
  {
    std::ofstream file(folder / "nif1224.jra", std::ios::binary);
    for (size_t written = 0; written < (size_t{256} << 20); written += day.size()) file << day;
  }
  long peak_kib = 0;
  for (auto _ : state) {
    int out[2];
    if (::pipe(out) != 0) break;
    const std::string binary = TORVIK2PAT_BINARY;
    const std::string source = (folder / "nif1224.jra").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      // Each repeated race is a warning: not what is measured.
      std::freopen("/dev/null", "w", stderr);
      ::execl(binary.c_str(), binary.c_str(), "watch", "--date", "2024-12-24", "--moves", "0", "-o",
              folder.c_str(), source.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    // The version's line, within a minute.
    bool line = false;
    for (;;) {
      pollfd ready{out[0], POLLIN, 0};
      char c;
      if (::poll(&ready, 1, 60000) <= 0 || ::read(out[0], &c, 1) != 1) break;
      if (c == '\n') {
        line = true;
        break;
      }
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    ::close(out[0]);
    if (!line) {
      state.SkipWithError("watch printed no line");
      break;
    }
    peak_kib = std::max(peak_kib, usage.ru_maxrss);
  }
  state.counters["peak_kib"] = static_cast<double>(peak_kib);
  fs::remove_all(folder);
}
BENCHMARK(BM_WatchLargeVersionPeak)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace torvik2pat
