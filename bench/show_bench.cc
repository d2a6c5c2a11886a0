// `show` against reading the same files: thousands of target files (the
// sample day's, under names of their own) in a folder on a RAM file system
// when there is one. BM_ReadTargetFiles opens, reads and closes each file as
// `show` does; BM_ShowText and BM_ShowJson run `show` over all of them into
// /dev/null. Each reports its time per file; the goal is `show` at most 4 ×
// the reading.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/file_system.h"
#include "cli/show_command.h"
#include "files/target_decoder.h"

namespace torvik2pat {
namespace {

constexpr int kFiles = 4000;

// The folder of the benchmark's files, made once and removed at exit.
class TargetFiles {
 public:
  TargetFiles() {
    std::setlocale(LC_ALL, "C.UTF-8");
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    folder_ = base / ("torvik2pat-show-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    const std::filesystem::path golden =
        std::filesystem::path(TORVIK2PAT_SOURCE_DIR) / "tests" / "golden" / "sample_day";
    std::vector<std::pair<std::string, std::string>> samples;
    for (const auto& entry : std::filesystem::directory_iterator(golden)) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      samples.emplace_back(entry.path().filename().string(), bytes.str());
    }
    for (int i = 0; i < kFiles; ++i) {
      const auto& [name, bytes] = samples[static_cast<size_t>(i) % samples.size()];
      const std::string path =
          (folder_ / (name.substr(0, 3) + std::to_string(10000 + i) + ".jra")).string();
      std::ofstream(path, std::ios::binary) << bytes;
      paths_.push_back(path);
    }
  }
  ~TargetFiles() { std::filesystem::remove_all(folder_); }

  const std::vector<std::string>& paths() const { return paths_; }

 private:
  std::filesystem::path folder_;
  std::vector<std::string> paths_;
};

const TargetFiles& Files() {
  static const TargetFiles files;
  return files;
}

void BM_ReadTargetFiles(benchmark::State& state) {
  const std::vector<std::string>& paths = Files().paths();
  PosixFileSystem files;
  std::string buffer(kMostBytesDecoded + 1, '\0');
  for (auto _ : state) {
    for (const std::string& path : paths) {
      int fd = -1;
      if (files.OpenRead(path, &fd) != 0) state.SkipWithError("cannot open");
      size_t kept = 0;
      size_t got = 0;
      while (files.Read(fd, buffer.data() + kept, buffer.size() - kept, &got) == 0 && got > 0) {
        kept += got;
      }
      files.Close(fd);
      benchmark::DoNotOptimize(kept);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(paths.size()));
}
BENCHMARK(BM_ReadTargetFiles)->Unit(benchmark::kMillisecond);

void ShowAll(benchmark::State& state, bool json) {
  ShowOptions options;
  options.json = json;
  options.files = Files().paths();
  std::FILE* out = std::fopen("/dev/null", "w");
  for (auto _ : state) {
    if (RunShowCommand(options, out, stderr) != 0) state.SkipWithError("a file with a problem");
  }
  std::fclose(out);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(options.files.size()));
}

void BM_ShowText(benchmark::State& state) { ShowAll(state, false); }
BENCHMARK(BM_ShowText)->Unit(benchmark::kMillisecond);

void BM_ShowJson(benchmark::State& state) { ShowAll(state, true); }
BENCHMARK(BM_ShowJson)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvik2pat
