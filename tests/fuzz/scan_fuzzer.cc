// Fuzzes the whole scan of an odds source file: the line rules, race header
// lines, both block readers and both writers, on arbitrary bytes. Every
// outcome must be a finished run or a RunError, and every target file must
// have its fixed size.
//
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc -Itests \
//     tests/fuzz/scan_fuzzer.cc src/run/*.cc src/odds/*.cc src/target/*.cc \
//     src/console/screen_model.cc -o /tmp/scan_fuzzer && /tmp/scan_fuzzer
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "console/console.h"
#include "run/file_system.h"
#include "run/run.h"
#include "run/run_driver.h"
#include "run/run_error.h"
#include "support/null_console.h"

namespace torvik2pat {
namespace {

// Files in memory: descriptors index the names being written.
class MemoryFileSystem : public FileSystem {
 public:
  bool Exists(const std::string& name) override { return files.contains(name); }
  int ListFolder(std::vector<std::string>* names) override {
    names->clear();
    for (const auto& [name, bytes] : files) names->push_back(name);
    return 0;
  }
  int ReadFile(const std::string& name, std::string* bytes) override {
    auto it = files.find(name);
    if (it == files.end()) return ENOENT;
    *bytes = it->second;
    return 0;
  }
  int CreateNew(const std::string& name, int* fd) override {
    if (files.contains(name)) return EEXIST;
    files[name];
    open_[++last_fd_] = name;
    *fd = last_fd_;
    return 0;
  }
  int Write(int fd, std::string_view bytes) override {
    files[open_.at(fd)].append(bytes);
    return 0;
  }
  int Close(int fd) override {
    open_.erase(fd);
    return 0;
  }
  int CheckReplaceable(const std::string&) override { return 0; }
  int Rename(const std::string& from, const std::string& to) override {
    files[to] = files[from];
    files.erase(from);
    return 0;
  }
  int Remove(const std::string& name) override {
    files.erase(name);
    return 0;
  }

  std::map<std::string, std::string> files;

 private:
  std::map<int, std::string> open_;
  int last_fd_ = 2;
};

}  // namespace
}  // namespace torvik2pat

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace torvik2pat;
  NullConsole console;
  MemoryFileSystem files;
  files.files["nif0305.jra"] = std::string(reinterpret_cast<const char*>(data), size);
  Run run(console, files);
  run.source.OpenBytes(files.files["nif0305.jra"]);
  try {
    ScanSource(run);
  } catch (const RunError& error) {
    switch (error.error_number()) {
      case kOverflow:
      case kInputPastEnd:
      case kBadFileName:
        break;
      default:
        std::abort();
    }
  }
  for (const auto& [name, bytes] : files.files) {
    if (name.starts_with("zo-") && bytes.size() != 711) std::abort();
    if (name.starts_with("uo-") && bytes.size() != 1062) std::abort();
    if (name.starts_with(".")) std::abort();  // a temporary file left behind
  }
  return 0;
}
