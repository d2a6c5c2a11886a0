// A fresh folder for a test, made the current folder while the test runs and
// removed afterwards.
#ifndef TORVIK2PAT_TESTS_SUPPORT_SCRATCH_FOLDER_H_
#define TORVIK2PAT_TESTS_SUPPORT_SCRATCH_FOLDER_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace torvik2pat {

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes a file of the folder with exactly these bytes.
  void WriteFile(const std::string& name, std::string_view bytes) const;
  // The bytes of a file of the folder; empty when it does not exist.
  std::string ReadFile(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // The names of the folder's entries, sorted.
  std::vector<std::string> Names() const;

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// The bytes of a file anywhere; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

}  // namespace torvik2pat

#endif  // TORVIK2PAT_TESTS_SUPPORT_SCRATCH_FOLDER_H_
