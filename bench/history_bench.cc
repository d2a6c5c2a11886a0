// The odds history at a season's size against one day's: 100 days of 100
// versions of the sample's 36 races (the same race ids every day), 5 races
// changing from one version to the next.
//
//   build/torvik2pat_bench --benchmark_filter=History
//
// The files are made once into $TMPDIR/torvik2pat-history-bench (remove
// the folder to make them again; TORVIK2PAT_BENCH_DAYS sets the season's
// days). Goals:
//   HistoryRecord/season   at most 1.2 x HistoryRecord/empty (a version)
//   bytes_per_version      at most 150 KiB (HistoryRecord)
//   HistoryCommand/.../season  within 1.5 x .../day, peak_kib within 2 MiB
//   HistoryCsv/season      at most 1.1 x HistoryCsv/day a row (ns_per_row)
// The commands run as the real binary (posix_spawn, stdout to /dev/null);
// their peak memory is the child's ru_maxrss.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "files/layout.h"
#include "history/odds_history.h"

extern char** environ;

namespace torvik2pat {
namespace {

namespace fs = std::filesystem;

constexpr int kVersionsADay = 100;
constexpr int kChangedRaces = 5;
constexpr int kRaces = 36;

int SeasonDays() {
  const char* days = std::getenv("TORVIK2PAT_BENCH_DAYS");
  return days != nullptr && std::atoi(days) > 0 ? std::atoi(days) : 100;
}

// The sample day's target files, by name.
std::map<std::string, std::string> GoldenDayFiles() {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(fs::path(TORVIK2PAT_SOURCE_DIR) / "tests" /
                                                  "golden" / "sample_day")) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[entry.path().filename().string()] = bytes.str();
  }
  return files;
}

// Version `version` of day `day` (0 = 2024-01-01 on): the sample's files
// with their header date, horse 1's win odds of kChangedRaces races moved.
std::vector<CommittedFile> VersionFiles(int day, int version) {
  static const std::map<std::string, std::string> golden = GoldenDayFiles();
  char yymmdd[16];
  std::snprintf(yymmdd, sizeof yymmdd, "24%02d%02d", 1 + day / 28, 1 + day % 28);
  std::vector<CommittedFile> files;
  int race = 0;
  for (const auto& [name, bytes] : golden) {
    if (!name.starts_with("zo-")) continue;
    for (const char* kind : {"zo-", "uo-"}) {
      CommittedFile file{kind + name.substr(3), golden.at(kind + name.substr(3))};
      file.bytes.replace(0, 6, yymmdd);
      // Each version moves the odds of the races after those it moved last.
      const int first_changed = (version * kChangedRaces) % kRaces;
      const bool changed = (race - first_changed + kRaces) % kRaces < kChangedRaces;
      if (kind[0] == 'z' && changed && version > 0) {
        char odds[8];
        std::snprintf(odds, sizeof odds, "%5.1f", 1.0 + (version * 7 + race) % 900 / 10.0);
        file.bytes.replace(static_cast<size_t>(bracket_win_place_layout::HorseRecord(1).offset +
                                               bracket_win_place_layout::kWinOdds.offset),
                           5, odds);
      }
      files.push_back(std::move(file));
    }
    ++race;
  }
  return files;
}

VersionToRecord Version(int day, int version) {
  return {"nif.jra", std::to_string(day) + "-" + std::to_string(version),
          1704067200000 + (day * 86400LL + 9 * 3600 + version * 60) * 1000, 540,
          VersionFiles(day, version)};
}

std::string DateOfDay(int day) {
  char date[32];
  std::snprintf(date, sizeof date, "2024-%02d-%02d", 1 + day / 28, 1 + day % 28);
  return date;
}

fs::path BenchFolder() {
  const char* tmp = std::getenv("TMPDIR");
  const fs::path folder = fs::path(tmp != nullptr ? tmp : "/tmp") / "torvik2pat-history-bench";
  fs::create_directories(folder);
  return folder;
}

// FILE holding days [first, first + days), made when missing.
fs::path HistoryFile(const std::string& name, int first, int days) {
  const fs::path path = BenchFolder() / (name + "-" + std::to_string(days) + ".sqlite");
  if (fs::exists(path)) return path;
  const fs::path making = path.string() + ".making";
  fs::remove(making);
  {
    std::unique_ptr<OddsHistory> history = OddsHistory::Open(making.string());
    for (int day = first; day < first + days; ++day) {
      for (int version = 0; version < kVersionsADay; ++version) {
        history->Record(Version(day, version));
      }
    }
    history->Checkpoint();
  }
  fs::remove(making.string() + "-wal");
  fs::remove(making.string() + "-shm");
  fs::rename(making, path);
  return path;
}

// The last day alone, and the whole season whose last day it is.
fs::path DayFile() { return HistoryFile("day", SeasonDays() - 1, 1); }
fs::path SeasonFile() { return HistoryFile("season", 0, SeasonDays()); }

// Runs the binary with `arguments`, stdout to /dev/null; its wall seconds
// and peak memory (KiB).
bool RunBinary(const std::vector<std::string>& arguments, double* seconds, long* peak_kib) {
  const std::string binary = TORVIK2PAT_BINARY;
  std::vector<char*> argv = {const_cast<char*>(binary.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) return false;
  *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  *peak_kib = usage.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Recording the 100 versions of a new day into an empty file and into a
// copy of the season's: the time a version, and the file's growth a
// version once the day's first (all races) is stored.
void BM_HistoryRecord(benchmark::State& state) {
  const bool season = state.range(0) != 0;
  const fs::path path = BenchFolder() / "record.sqlite";
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path.string() + suffix);
  if (season) fs::copy_file(SeasonFile(), path);
  std::unique_ptr<OddsHistory> history = OddsHistory::Open(path.string());
  const int day = SeasonDays();
  int version = 0;
  auto size = [&] {
    history->Checkpoint();
    return static_cast<double>(fs::file_size(path));
  };
  history->Record(Version(day, version++));
  const double after_first = size();
  for (auto _ : state) {
    if (!history->Record(Version(day, version++))) state.SkipWithError("not recorded");
  }
  state.counters["bytes_per_version"] = (size() - after_first) / (version - 1);
  history.reset();
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path.string() + suffix);
}
BENCHMARK(BM_HistoryRecord)
    ->ArgName("season")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kVersionsADay - 1)
    ->Unit(benchmark::kMillisecond);

// `history`, `history --race 07605` and `history --day` of the last day.
void BM_HistoryCommand(benchmark::State& state) {
  const bool season = state.range(1) != 0;
  const std::string file = (season ? SeasonFile() : DayFile()).string();
  const std::string day = DateOfDay(SeasonDays() - 1);
  const std::vector<std::vector<std::string>> forms = {
      {"history", file}, {"history", "--race", "07605", file}, {"history", "--day", day, file}};
  const std::vector<std::string>& arguments = forms[static_cast<size_t>(state.range(0))];
  long peak = 0;
  for (auto _ : state) {
    double seconds = 0;
    long kib = 0;
    if (!RunBinary(arguments, &seconds, &kib)) state.SkipWithError("history failed");
    state.SetIterationTime(seconds);
    peak = std::max(peak, kib);
  }
  state.counters["peak_kib"] = static_cast<double>(peak);
}
BENCHMARK(BM_HistoryCommand)
    ->ArgNames({"form", "season"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// `history --csv`: the last day's file whole against the season's whole
// export, the cost a row.
void BM_HistoryCsv(benchmark::State& state) {
  const bool season = state.range(0) != 0;
  const std::string file = (season ? SeasonFile() : DayFile()).string();
  const double rows = (season ? SeasonDays() : 1) * kVersionsADay * 8100.0;
  long peak = 0;
  for (auto _ : state) {
    double seconds = 0;
    long kib = 0;
    if (!RunBinary({"history", "--csv", file}, &seconds, &kib)) state.SkipWithError("failed");
    state.SetIterationTime(seconds);
    state.counters["ns_per_row"] = seconds * 1e9 / rows;
    peak = std::max(peak, kib);
  }
  state.counters["peak_kib"] = static_cast<double>(peak);
}
BENCHMARK(BM_HistoryCsv)
    ->ArgName("season")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvik2pat
