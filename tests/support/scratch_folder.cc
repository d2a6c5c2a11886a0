/*
 * Moves the whole process into a new temporary directory and back again, so nested objects must be
 * destroyed in reverse order of creation. The file helpers join names to the stored path.
 */
#include "support/scratch_folder.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace torvik2pat {

ScratchFolder::ScratchFolder() : previous_(std::filesystem::current_path()) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "torvik2pat-test-XXXXXX").string();
  // mkdtemp overwrites the six X's in place, so the path is taken from the buffer only after the
  // call.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  std::filesystem::current_path(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // Step out before removing the folder, as some systems refuse to delete the current one. Error
  // codes are used because an exception leaving a destructor would end the process.
  std::filesystem::current_path(previous_, ignored);
  // A test may have taken the write permission away.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void ScratchFolder::WriteFile(const std::string& name, std::string_view bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + name);
}

std::string ScratchFolder::ReadFile(const std::string& name) const {
  return ReadWholeFile(path_ / name);
}

bool ScratchFolder::Exists(const std::string& name) const {
  return std::filesystem::exists(path_ / name);
}

std::vector<std::string> ScratchFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no specified order.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  // A buffer that yields no characters only sets failbit on `bytes`, so an unopened file and an
  // empty one both return an empty string.
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace torvik2pat
