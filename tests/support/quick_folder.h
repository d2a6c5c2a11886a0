// A fresh folder that is not made the current one, removed with everything
// in it at the end. In memory (/dev/shm) where there is such a file system:
// a sync there waits for no disk, so a run takes milliseconds however busy
// the disk is.
#ifndef TORVIK2PAT_TESTS_SUPPORT_QUICK_FOLDER_H_
#define TORVIK2PAT_TESTS_SUPPORT_QUICK_FOLDER_H_

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace torvik2pat {

class QuickFolder {
 public:
  // The folder's name begins with `prefix`; path() is empty when it could
  // not be made.
  explicit QuickFolder(const std::string& prefix) {
    std::error_code error;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0
            ? std::filesystem::path("/dev/shm")
            : std::filesystem::temp_directory_path();
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~QuickFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  QuickFolder(const QuickFolder&) = delete;
  QuickFolder& operator=(const QuickFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace torvik2pat

#endif  // TORVIK2PAT_TESTS_SUPPORT_QUICK_FOLDER_H_
