/*
 * Gives a test its own current folder, a setting shared by the whole process, so lifetimes must
 * nest: the last object made must go first. File access goes through the stored path, so it still
 * reaches the folder after a test changes directory.
 */
#include "support/scratch_folder.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace torvik2pat {

ScratchFolder::ScratchFolder() : previous_(std::filesystem::current_path()) {
  // A new folder of a random name, as mkdtemp makes one (on every platform).
  std::random_device random;
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    char name[40];
    std::snprintf(name, sizeof name, "torvik2pat-test-%08x%08x", random(), random());
    const std::filesystem::path candidate = std::filesystem::temp_directory_path() / name;
    // False means the name is already taken, so another is tried; other failures throw. A name
    // takes 16 + 16 characters and the NUL, 33 of the 40 bytes.
    if (std::filesystem::create_directory(candidate)) path_ = candidate;
  }
  if (path_.empty()) throw std::runtime_error("cannot make a scratch folder");
  std::filesystem::current_path(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // Leaves the folder first, as some platforms refuse to remove a current folder.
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
  // directory_iterator promises no order.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  // An unopened file inserts nothing and only sets failbit on `bytes`, so missing and empty files
  // look alike.
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace torvik2pat
