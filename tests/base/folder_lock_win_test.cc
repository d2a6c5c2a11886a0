// The lock of a folder on Windows: one lock through every path to the folder,
// refused to a second holder of this process and of another, gone with its
// holder however that ends, and a name of one length for any path.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/file_system.h"
#include "base/folder_lock.h"
#include "base/utf16.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

namespace fs = std::filesystem;

// The folder a test locks, named to the process of a death test (which runs
// the test again from its start) through the environment.
constexpr const char* kFolderVariable = "TORVIK2PAT_LOCKED_FOLDER";

// "T\u00FCr" (UTF-8): a folder name whose case differs beyond ASCII too.
constexpr const char* kFolderName = "T\xC3\xBCr";
constexpr const char* kFolderNameInCapitals = "T\xC3\x9CR";

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return text;
}

// The spellings of the folder `base`\kFolderName, with the current folder
// `base`.
std::vector<std::string> Spellings(const std::string& base) {
  std::string forward = base + "/" + kFolderName;
  std::replace(forward.begin(), forward.end(), '\\', '/');
  return {
      Upper(base) + "\\" + kFolderNameInCapitals,
      base + "\\" + kFolderName + "\\",
      base + "\\" + kFolderName + "/",
      forward,
      kFolderName,
      std::string(".\\") + kFolderName + "\\..\\" + kFolderNameInCapitals + "\\",
  };
}

std::unique_ptr<PosixFileSystem> Open(const std::string& path) {
  int err = 0;
  std::unique_ptr<PosixFileSystem> files = PosixFileSystem::OpenFolder(path, &err);
  EXPECT_NE(files, nullptr) << path << ": " << err;
  return files;
}

std::wstring LockName(const std::string& path) {
  std::wstring name;
  EXPECT_EQ(FolderLockName(Utf16OfUtf8(path).value(), &name), 0) << path;
  return name;
}

// In the process of a death test: 3 when the folder at `path` is refused,
// 0 when taken (and let go of as the process ends).
[[noreturn]] void EndWithLockOf(const std::string& path) {
  int err = 0;
  std::unique_ptr<PosixFileSystem> files = PosixFileSystem::OpenFolder(path, &err);
  if (files == nullptr) std::_Exit(90);
  const int locked = files->LockFolder();
  std::_Exit(locked == EWOULDBLOCK ? 3 : locked == 0 ? 0 : 91);
}

TEST(FolderLockWinTest, EveryPathToTheFolderIsOneLock) {
  ScratchFolder scratch;
  const std::string base = scratch.path().string();
  const std::string path = base + "\\" + kFolderName;
  ASSERT_TRUE(fs::create_directory(fs::u8path(path)));
  ASSERT_TRUE(fs::create_directory(scratch.path() / "other"));
  const std::wstring name = LockName(path);
  EXPECT_NE(LockName((scratch.path() / "other").string()), name);
  EXPECT_NE(LockName(base), name);

  std::unique_ptr<PosixFileSystem> holder = Open(path);
  ASSERT_NE(holder, nullptr);
  ASSERT_EQ(holder->LockFolder(), 0);
  EXPECT_EQ(holder->LockFolder(), 0);
  for (const std::string& spelling : Spellings(base)) {
    SCOPED_TRACE(spelling);
    EXPECT_EQ(LockName(spelling), name);
    std::unique_ptr<PosixFileSystem> second = Open(spelling);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->LockFolder(), EWOULDBLOCK);
  }
  fs::current_path(fs::u8path(path));
  PosixFileSystem current;
  EXPECT_EQ(current.LockFolder(), EWOULDBLOCK);
  fs::current_path(scratch.path());
  std::unique_ptr<PosixFileSystem> other = Open((scratch.path() / "other").string());
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->LockFolder(), 0);

  holder.reset();
  std::unique_ptr<PosixFileSystem> next = Open(Spellings(base).front());
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->LockFolder(), 0);
  EXPECT_TRUE(fs::is_empty(fs::u8path(path)));
}

TEST(FolderLockWinTest, AnotherProcessIsRefusedAndTheLockGoesWithItsHolder) {
  const char* given = std::getenv(kFolderVariable);
  // The death tests' processes take the folder of the test's own.
  std::optional<ScratchFolder> scratch;
  if (given == nullptr) scratch.emplace();
  const std::string base = given != nullptr ? given : scratch->path().string();
  const std::string path = base + "\\" + kFolderName;
  if (given == nullptr) {
    ASSERT_TRUE(fs::create_directory(fs::u8path(path)));
    ASSERT_EQ(::_putenv_s(kFolderVariable, base.c_str()), 0);
  }
  fs::current_path(fs::u8path(base));
  std::unique_ptr<PosixFileSystem> holder = Open(path);
  ASSERT_NE(holder, nullptr);
  if (given == nullptr) {
    ASSERT_EQ(holder->LockFolder(), 0);
  }
  const std::vector<std::string> spellings = Spellings(base);
  EXPECT_EXIT(EndWithLockOf(spellings[0]), testing::ExitedWithCode(3), "");
  EXPECT_EXIT(EndWithLockOf(spellings[4]), testing::ExitedWithCode(3), "");

  holder.reset();
  // Taken, and the process ends without letting go; the mutex outlives it
  // (a handle of this process keeps it), abandoned.
  HANDLE kept = ::CreateMutexW(nullptr, FALSE, LockName(path).c_str());
  ASSERT_NE(kept, nullptr);
  EXPECT_EXIT(EndWithLockOf(spellings[3]), testing::ExitedWithCode(0), "");
  std::unique_ptr<PosixFileSystem> next = Open(path);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->LockFolder(), 0);
  ::CloseHandle(kept);
  if (given == nullptr) {
    fs::current_path(scratch->path());
    ::_putenv_s(kFolderVariable, "");
  }
}

// A path far longer than MAX_PATH gives a name of the same length as any.
TEST(FolderLockWinTest, TheNameHasOneLengthHoweverLongThePath) {
  ScratchFolder scratch;
  fs::path deep = scratch.path();
  for (int level = 0; level < 30; ++level) deep /= "a-folder-of-a-long-path";
  std::error_code made;
  fs::create_directories(deep, made);
  if (made) {
    GTEST_SKIP() << "no path of " << deep.string().size() << " characters here";
  }
  ASSERT_GT(deep.string().size(), 600u);
  const std::wstring name = LockName(deep.string());
  EXPECT_EQ(name.size(), LockName(scratch.path().string()).size());
  EXPECT_LT(name.size(), 100u);
  std::unique_ptr<PosixFileSystem> holder = Open(deep.string());
  ASSERT_NE(holder, nullptr);
  ASSERT_EQ(holder->LockFolder(), 0);
  std::unique_ptr<PosixFileSystem> second = Open(deep.string() + "\\");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->LockFolder(), EWOULDBLOCK);
}

}  // namespace
}  // namespace torvik2pat
