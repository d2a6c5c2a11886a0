// The Windows file system: names in any script, and a replace of a file
// another program holds open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/file_system.h"
#include "support/scratch_folder.h"

namespace torvik2pat {
namespace {

// One name goes through create, list, read and compare, so a step that converted it differently
// from the others would miss the file.
TEST(WindowsFileSystemTest, NamesInJapaneseAreWrittenListedAndRead) {
  ScratchFolder scratch;
  int err = 0;
  std::unique_ptr<PosixFileSystem> files =
      PosixFileSystem::OpenFolder(scratch.path().string(), &err);
  ASSERT_NE(files, nullptr) << err;
  const std::string name = "\xE7\xAB\xB6\xE9\xA6\xAC.jra";  // 競馬.jra
  int fd = -1;
  ASSERT_EQ(files->CreateNew(name, &fd), 0);
  ASSERT_EQ(files->Write(fd, "odds\r\n"), 0);
  ASSERT_EQ(files->Close(fd), 0);
  // CreateNew refuses a name already there, even once its descriptor is closed.
  EXPECT_EQ(files->CreateNew(name, &fd), EEXIST);

  std::vector<std::string> names;
  ASSERT_EQ(files->ListFolder(&names), 0);
  // The name must come back byte for byte in UTF-8, and as the only entry.
  EXPECT_EQ(names, std::vector<std::string>{name});
  std::string bytes;
  ASSERT_EQ(ReadFileBytes(*files, name, &bytes), 0);
  EXPECT_EQ(bytes, "odds\r\n");
  EXPECT_TRUE(files->HoldsBytes(name, "odds\r\n"));
  // Asks the disk itself: a text-mode write would store CR CR LF, 7 bytes, and a text-mode read
  // could hide that.
  EXPECT_EQ(std::filesystem::file_size(scratch.path() / std::filesystem::u8path(name)), 6u);
}

TEST(WindowsFileSystemTest, AFileHeldOpenIsNotReplacedAndSaysSo) {
  ScratchFolder scratch;
  PosixFileSystem files;
  scratch.WriteFile("zo-06801.jra", "older");
  scratch.WriteFile(".zo-06801.jra.part", "newer");
  {
    // As mkb holds the file it reads: without leave to delete it.
    std::ifstream held(scratch.path() / "zo-06801.jra", std::ios::binary);
    ASSERT_TRUE(held.is_open());
    const int err = files.Rename(".zo-06801.jra.part", "zo-06801.jra");
    EXPECT_EQ(err, EBUSY);
    // The errno must lead to the program's own number for a file already open.
    EXPECT_EQ(ErrorNumberForErrno(err), kFileAlreadyOpen);
  }
  // The refused rename has left the target's old bytes whole.
  EXPECT_EQ(scratch.ReadFile("zo-06801.jra"), "older");
  // Once it is let go, the replace goes through.
  EXPECT_EQ(files.Rename(".zo-06801.jra.part", "zo-06801.jra"), 0);
  EXPECT_EQ(scratch.ReadFile("zo-06801.jra"), "newer");
  // The rename moves the file, so its first name is gone.
  EXPECT_FALSE(files.Exists(".zo-06801.jra.part"));
}

TEST(WindowsFileSystemTest, ReadOnlyFilesAndFoldersAreRefusedForReplacing) {
  ScratchFolder scratch;
  PosixFileSystem files;
  scratch.WriteFile("kept.jra", "x");
  // Without write permission Windows marks the file read-only.
  std::filesystem::permissions(scratch.path() / "kept.jra", std::filesystem::perms::owner_read);
  std::filesystem::create_directory(scratch.path() / "folder.jra");
  EXPECT_EQ(files.CheckReplaceable("kept.jra"), EACCES);
  EXPECT_EQ(files.CheckReplaceable("folder.jra"), EISDIR);
  // A missing name passes, as there is nothing to replace.
  EXPECT_EQ(files.CheckReplaceable("none.jra"), 0);
  int fd = -1;
  // A folder is told apart from a missing name, which gives ENOENT.
  EXPECT_EQ(files.OpenRead("folder.jra", &fd), EISDIR);
  EXPECT_EQ(files.OpenRead("none.jra", &fd), ENOENT);
  // Makes the file writable again, since DeleteFile refuses a read-only one.
  std::filesystem::permissions(scratch.path() / "kept.jra", std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace torvik2pat
