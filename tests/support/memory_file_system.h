// Files in memory, for tests, benchmarks and fuzzing: a folder of named byte
// strings. Any operation can be made to fail: the `at`-th call (counting
// from 1) of an operation fails with a chosen errno; a failing write first
// writes half its bytes, as a disk filling up does.
#ifndef TORVIK2PAT_TESTS_SUPPORT_MEMORY_FILE_SYSTEM_H_
#define TORVIK2PAT_TESTS_SUPPORT_MEMORY_FILE_SYSTEM_H_

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"

namespace torvik2pat {

class MemoryFileSystem : public FileSystem {
 public:
  enum class Op {
    kOpenRead,
    kRead,
    kHoldsBytes,
    kCreateNew,
    kWrite,
    kSyncAll,
    kClose,
    kRename,
    kRemove,
    kSyncFolder
  };

  // From now on the `at`-th call of `op` fails with `err` (once).
  void FailAt(Op op, int at, int err) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    fail_file_.clear();
    fail_op_ = op;
    fail_at_ = at;
    fail_err_ = err;
    calls_.clear();
  }
  // From now on the first call of `op` on the file `name` fails with `err`
  // (once): a call on its temporary file (a name that contains `name`) while
  // it is written, or a rename to it. For a target folder whose writers take
  // the files in turn, where the count of calls does not tell the file.
  void FailOnFile(Op op, const std::string& name, int err) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    FailAt(op, 0, err);
    fail_file_ = name;
  }
  // How many times `op` was called since the start or the last FailAt.
  int Calls(Op op) const {
    auto it = calls_.find(op);
    return it == calls_.end() ? 0 : it->second;
  }

  bool Exists(const std::string& name) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return files.contains(name) || folders.contains(name);
  }
  int ListFolder(std::vector<std::string>* names) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    names->clear();
    for (const auto& [name, bytes] : files) names->push_back(name);
    for (const auto& [name, folder] : folders) names->push_back(name);
    return 0;
  }
  int OpenRead(const std::string& name, int* fd) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (Hit(Op::kOpenRead, name)) return fail_err_;
    if (ascii_names_only &&
        std::any_of(name.begin(), name.end(), [](char c) { return (c & 0x80) != 0; })) {
      return EINVAL;
    }
    auto it = files.find(name);
    if (it == files.end()) return ENOENT;
    *fd = ++last_fd_;
    reading_[*fd] = Reading{name, 0};
    return 0;
  }
  int OpenRegular(const std::string& name, int* fd, bool* regular) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    *regular = !folders.contains(name);
    if (*regular) return OpenRead(name, fd);
    return Hit(Op::kOpenRead) ? fail_err_ : 0;
  }
  int Read(int fd, char* buffer, size_t size, size_t* got) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (Hit(Op::kRead)) return fail_err_;
    Reading& reading = reading_.at(fd);
    const std::string& bytes = files.at(reading.name);
    *got = std::min(size, bytes.size() - reading.at);
    std::memcpy(buffer, bytes.data() + reading.at, *got);
    reading.at += *got;
    return 0;
  }
  int Rewind(int fd) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    reading_.at(fd).at = 0;
    return 0;
  }
  bool HoldsBytes(const std::string& name, std::string_view bytes) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (Hit(Op::kHoldsBytes)) return false;
    auto it = files.find(name);
    return it != files.end() && it->second == bytes;
  }
  int CreateNew(const std::string& name, int* fd) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (Hit(Op::kCreateNew, name)) return fail_err_;
    if (files.contains(name)) return EEXIST;
    files[name];
    *fd = ++last_fd_;
    writing_[*fd] = name;
    return 0;
  }
  int Write(int fd, std::string_view bytes) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const std::string& name = writing_.at(fd);
    std::string& file = files[name];
    if (Hit(Op::kWrite, name)) {
      file.append(bytes.substr(0, bytes.size() / 2));
      return fail_err_;
    }
    file.append(bytes);
    return 0;
  }
  int SyncAll() override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return Hit(Op::kSyncAll) ? fail_err_ : 0;
  }
  int Close(int fd) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const auto writing = writing_.find(fd);
    const bool hit = Hit(Op::kClose, writing == writing_.end() ? "" : writing->second);
    writing_.erase(fd);
    reading_.erase(fd);
    return hit ? fail_err_ : 0;
  }
  int CheckReplaceable(const std::string& name) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return folders.contains(name) ? EISDIR : 0;
  }
  int Rename(const std::string& from, const std::string& to) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (Hit(Op::kRename, to)) return fail_err_;
    auto it = files.find(from);
    if (it == files.end()) return ENOENT;
    files[to] = it->second;
    files.erase(from);
    return 0;
  }
  int Remove(const std::string& name) override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (Hit(Op::kRemove)) return fail_err_;
    return files.erase(name) == 1 ? 0 : ENOENT;
  }
  int SyncFolder() override {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return Hit(Op::kSyncFolder) ? fail_err_ : 0;
  }
  void RemoveOnStop(std::string_view) override {}

  // Descriptors still open for writing or reading.
  size_t OpenDescriptors() const { return writing_.size() + reading_.size(); }

  std::map<std::string, std::string> files;
  // Names that are folders: a target file cannot replace them, and they are
  // no regular file.
  std::map<std::string, bool> folders;
  // Names of ASCII only can be opened, others fail with EINVAL: as the
  // Windows file access refuses a name of Shift-JIS bytes (not UTF-8).
  bool ascii_names_only = false;

 private:
  struct Reading {
    std::string name;
    size_t at = 0;
  };

  // `file`: the file the call is on, if any.
  bool Hit(Op op, std::string_view file = {}) {
    const int n = ++calls_[op];
    if (op != fail_op_) return false;
    if (fail_file_.empty()) return n == fail_at_;
    if (file.find(fail_file_) == std::string_view::npos) return false;
    fail_file_.clear();
    fail_op_ = Op::kOpenRead;
    return true;
  }

  // The target folder's writers call from threads of their own.
  std::recursive_mutex mutex_;
  std::map<int, std::string> writing_;
  std::map<int, Reading> reading_;
  std::map<Op, int> calls_;
  Op fail_op_ = Op::kOpenRead;
  int fail_at_ = 0;
  std::string fail_file_;
  int fail_err_ = 0;
  int last_fd_ = 2;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_TESTS_SUPPORT_MEMORY_FILE_SYSTEM_H_
